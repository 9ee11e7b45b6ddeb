import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// A local MCP server started from a command: name, program, an argument
// per line, NAME=value lines; Test runs it once, Add saves it off.
ColumnLayout {
    id: form
    required property ConnectorsPageModel model
    spacing: 10
    Layout.margins: 14

    component Heading: Text {
        textFormat: Text.PlainText
        color: WindowPalette.text
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Heading { text: "Connector name" }
            SettingsField {
                objectName: "commandName"
                Layout.fillWidth: true
                enabled: !form.model.testingCommand
                placeholder: "Connector name"
                text: form.model.commandName
                onEdited: text => form.model.commandName = text
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Heading { text: "Command" }
            SettingsField {
                objectName: "command"
                Layout.fillWidth: true
                enabled: !form.model.testingCommand
                placeholder: "Command"
                prompt: "An absolute path or a name on PATH"
                text: form.model.command
                onEdited: text => form.model.command = text
            }
        }
    }
    Heading { text: "Arguments, one per line" }
    SettingsField {
        objectName: "commandArguments"
        Layout.fillWidth: true
        enabled: !form.model.testingCommand
        placeholder: "Arguments"
        prompt: "--root"
        minLines: 2
        maxLines: 6
        text: form.model.commandArguments
        onEdited: text => form.model.commandArguments = text
    }
    Heading { text: "Environment, NAME=value, one per line" }
    SettingsField {
        objectName: "commandEnvironment"
        Layout.fillWidth: true
        enabled: !form.model.testingCommand
        placeholder: "Environment"
        prompt: "Values are kept in your keyring"
        sensitive: true
        minLines: 2
        maxLines: 8
        text: form.model.commandEnvironment
        onEdited: text => form.model.commandEnvironment = text
    }
    RowLayout {
        objectName: "commandResult"
        visible: form.model.hasCommandResult && form.model.commandSucceeded
        Layout.fillWidth: true
        spacing: 6
        Accessible.name: form.model.commandMessage
        StrokeSymbol {
            implicitWidth: 12
            implicitHeight: 12
            name: "checkmark"
            color: "#2f8f5b"
        }
        Text {
            Layout.fillWidth: true
            text: form.model.commandMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "#2f8f5b"
            font.pixelSize: 12
        }
    }
    SettingsWarning {
        objectName: "commandWarning"
        visible: form.model.hasCommandResult && !form.model.commandSucceeded
        Layout.fillWidth: true
        text: form.model.commandMessage
        Accessible.name: form.model.commandMessage
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Item { Layout.fillWidth: true }
        SettingsButton {
            objectName: "test"
            small: true
            enabled: form.model.canTest
            text: form.model.testLabel
            onClicked: form.model.testCommand()
            BusyIndicator {
                visible: form.model.testingCommand
                running: visible
                width: 14
                height: 14
                anchors.right: parent.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        SettingsButton {
            objectName: "addCommand"
            small: true
            enabled: form.model.canAddCommand
            text: "Add command"
            onClicked: form.model.addCommand()
        }
    }
}
