// The shipped steps, and one more for tests: "test-stop" presses the stop
// the user would press in the toolbar.
import { perform as shipped } from "./shipped-commands.js";

export async function perform(op, args) {
  if (op !== "test-stop") return shipped(op, args);
  const port = (await (await fetch(chrome.runtime.getURL("port.txt"))).text()).trim();
  await fetch(`http://127.0.0.1:${port}/api/browser/stop`, { method: "POST", body: "{}" });
  return {};
}
