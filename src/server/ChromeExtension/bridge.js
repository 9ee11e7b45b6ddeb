// The Vimsel app cannot call the extension, so the extension asks the app
// for the browser agent's next command, performs it in the user's tabs and
// posts the result back. The app listens on this computer only.
import { perform } from "./commands.js";

const defaultPort = 4747;
let polling = false;
let agentActive = false;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A "port.txt" beside the manifest moves the app to another port (tests).
async function serverBase() {
  try {
    const response = await fetch(chrome.runtime.getURL("port.txt"));
    if (response.ok) {
      const port = parseInt((await response.text()).trim(), 10);
      if (port > 0 && port < 65536) return `http://127.0.0.1:${port}`;
    }
  } catch (error) {
    // No such file: the app's own port.
  }
  return `http://127.0.0.1:${defaultPort}`;
}

async function post(base, path, body) {
  await fetch(base + path, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
}

function setActive(active) {
  agentActive = active;
  chrome.action.setBadgeText({ text: active ? "ON" : "" });
  chrome.action.setTitle({ title: active ? "Vimsel is working in this browser. Click to stop it." : "Vimsel" });
}

async function answer(base, command) {
  const { id, op, args } = command;
  if (op === "begin") setActive(true);
  if (op === "end") setActive(false);
  let result;
  try {
    result = { id, ok: true, result: (await perform(op, args || {})) ?? {} };
  } catch (error) {
    result = { id, ok: false, error: String((error && error.message) || error) };
  }
  try {
    await post(base, "/api/browser/result", result);
  } catch (error) {
    // The app is gone; it stops waiting on its own.
  }
}

async function pollLoop() {
  if (polling) return;
  polling = true;
  const base = await serverBase();
  try {
    for (;;) {
      let response;
      try {
        response = await fetch(base + "/api/browser/next", {
          headers: { "X-Vimsel-Extension": chrome.runtime.id },
          cache: "no-store",
        });
      } catch (error) {
        await sleep(3000);
        continue;
      }
      // Any extension call keeps the worker alive between polls.
      chrome.runtime.getPlatformInfo(() => {});
      if (response.status === 200) {
        const command = await response.json().catch(() => null);
        if (command && typeof command.id === "string") answer(base, command);
      } else if (response.status !== 204) {
        await sleep(3000);
      }
    }
  } finally {
    polling = false;
  }
}

chrome.action.onClicked.addListener(async () => {
  if (!agentActive) return;
  setActive(false);
  try {
    await post(await serverBase(), "/api/browser/stop", {});
  } catch (error) {
    // The app is gone: nothing runs.
  }
});

chrome.alarms.create("vimsel-poll", { periodInMinutes: 0.5 });
chrome.alarms.onAlarm.addListener(() => pollLoop());
chrome.runtime.onStartup.addListener(() => pollLoop());
chrome.runtime.onInstalled.addListener(() => pollLoop());
pollLoop();
