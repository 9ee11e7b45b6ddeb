#pragma once

namespace vimsel::platform {

class AudioDeviceService;
class FileTrash;
class KeychainService;
class OnDeviceModel;

// The platform services chosen at start-up, handed to the areas that need
// them. Tests fill it with fakes.
struct Platform {
    KeychainService* keychain = nullptr;
    FileTrash* trash = nullptr;
    AudioDeviceService* audio = nullptr;
    OnDeviceModel* onDeviceModel = nullptr;
};

} // namespace vimsel::platform
