// The browser agent's operations, performed in the user's tabs. Each gives
// an object or an array, or throws an error whose message is a sentence
// the agent reads.

const loadTimeoutMs = 20000;

export async function perform(op, args) {
  switch (op) {
    case "begin":
    case "end":
      return {};
    case "tabs":
      return listTabs();
    case "snapshot":
      return inPage(args, snapshotPage, []);
    case "open":
      return openTab(args);
    case "click":
      return inPage(args, clickElement, [refOf(args)]);
    case "fill":
      return inPage(args, fillElement, [refOf(args), String(args.text ?? args.value ?? "")]);
    case "hover":
      return inPage(args, hoverElement, [refOf(args)]);
    case "press":
      return inPage(args, pressKey, [String(args.key ?? "")]);
    case "scroll":
      return inPage(args, scrollPage, [String(args.direction ?? "down"), Number(args.amount ?? 1) || 1]);
    case "back":
      return goBack(args);
    case "wait_for":
      return waitFor(args);
    case "download":
      return download(args);
    case "upload":
      return inPage(args, attachFile, [refOf(args), args.file ?? null]);
    default:
      throw new Error(`The extension doesn't know the step "${op}".`);
  }
}

function refOf(args) {
  if (args.ref === undefined || args.ref === null) throw new Error("That step didn't say which element to use.");
  return String(args.ref);
}

async function targetTab(args) {
  if (Number.isInteger(args.tabId)) return args.tabId;
  const [tab] = await chrome.tabs.query({ active: true, lastFocusedWindow: true });
  if (!tab) throw new Error("There's no open tab to work in.");
  return tab.id;
}

async function inPage(args, func, funcArgs) {
  const tabId = await targetTab(args);
  let results;
  try {
    results = await chrome.scripting.executeScript({ target: { tabId }, func, args: funcArgs });
  } catch (error) {
    throw new Error("The extension can't work on this page.");
  }
  const result = results && results[0] ? results[0].result : null;
  if (result && typeof result.error === "string") throw new Error(result.error);
  return result ?? {};
}

async function listTabs() {
  const tabs = await chrome.tabs.query({});
  return tabs.map((tab) => ({ id: tab.id, active: tab.active, url: tab.url ?? "", title: tab.title ?? "" }));
}

function waitForLoad(tabId) {
  return new Promise((resolve) => {
    const done = () => {
      chrome.tabs.onUpdated.removeListener(listener);
      clearTimeout(timer);
      resolve();
    };
    const listener = (id, change) => {
      if (id === tabId && change.status === "complete") done();
    };
    const timer = setTimeout(done, loadTimeoutMs);
    chrome.tabs.onUpdated.addListener(listener);
    chrome.tabs.get(tabId).then((tab) => tab.status === "complete" && done(), done);
  });
}

async function openTab(args) {
  const url = String(args.url ?? "");
  if (!/^https?:\/\//i.test(url)) throw new Error("Only web addresses (http or https) can be opened.");
  const tab = await chrome.tabs.create({ url, active: true });
  await waitForLoad(tab.id);
  return { tabId: tab.id };
}

async function goBack(args) {
  const tabId = await targetTab(args);
  await chrome.tabs.goBack(tabId);
  await waitForLoad(tabId);
  return {};
}

async function waitFor(args) {
  const seconds = Math.min(Math.max(Number(args.seconds) || 5, 0), 15);
  const text = typeof args.text === "string" ? args.text : "";
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    if (text) {
      const found = await inPage(args, (wanted) => ({ found: (document.body?.innerText ?? "").includes(wanted) }), [text]);
      if (found.found) return { found: true };
    }
    if (Date.now() >= deadline) return { found: !text };
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
}

async function download(args) {
  let url = typeof args.url === "string" ? args.url : "";
  if (!url && args.ref !== undefined) {
    url = (await inPage(args, (ref) => {
      const element = document.querySelector(`[data-vimsel-ref="${CSS.escape(ref)}"]`);
      return { url: element && element.href ? element.href : "" };
    }, [String(args.ref)])).url;
  }
  if (!/^https?:\/\//i.test(url)) throw new Error("That isn't a file the extension can download.");
  const id = await chrome.downloads.download({ url });
  const item = await new Promise((resolve, reject) => {
    const listener = (delta) => {
      if (delta.id !== id || !delta.state) return;
      if (delta.state.current === "complete" || delta.state.current === "interrupted") {
        chrome.downloads.onChanged.removeListener(listener);
        chrome.downloads.search({ id }).then(([found]) => resolve(found), reject);
      }
    };
    chrome.downloads.onChanged.addListener(listener);
  });
  if (!item || item.state !== "complete") throw new Error("The download didn't finish.");
  return { name: item.filename.split(/[\\/]/).pop(), size: item.fileSize };
}

// Run inside the page: each function stands alone.

function snapshotPage() {
  const selector =
    'a[href], button, input, select, textarea, summary, [role="button"], [role="link"], [role="checkbox"], ' +
    '[role="tab"], [role="menuitem"], [role="option"], [contenteditable="true"], [contenteditable=""], h1, h2, h3';
  const visible = (element) => {
    const box = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    return box.width > 0 && box.height > 0 && style.visibility !== "hidden" && style.display !== "none";
  };
  const clean = (text) => String(text ?? "").replace(/\s+/g, " ").trim().slice(0, 120);
  const label = (element) =>
    clean(
      element.getAttribute("aria-label") ||
        (element.labels && element.labels[0] && element.labels[0].innerText) ||
        element.innerText ||
        element.placeholder ||
        element.title ||
        element.alt ||
        element.name ||
        element.value
    );
  const role = (element) => {
    if (element.getAttribute("role")) return element.getAttribute("role");
    if (element.tagName === "A") return "link";
    if (element.tagName === "INPUT") return `${element.type || "text"} field`;
    if (element.tagName === "TEXTAREA") return "text area";
    if (element.isContentEditable) return "text area";
    return element.tagName.toLowerCase();
  };
  document.querySelectorAll("[data-vimsel-ref]").forEach((element) => element.removeAttribute("data-vimsel-ref"));
  const lines = [];
  let next = 1;
  for (const element of document.querySelectorAll(selector)) {
    if (lines.length >= 400) break;
    if (!visible(element)) continue;
    if (/^H[1-3]$/.test(element.tagName)) {
      lines.push(`${"#".repeat(Number(element.tagName[1]))} ${clean(element.innerText)}`);
      continue;
    }
    const ref = String(next++);
    element.setAttribute("data-vimsel-ref", ref);
    let state = "";
    if (element.type === "checkbox" || element.type === "radio") state = element.checked ? " (checked)" : "";
    else if ((element.tagName === "INPUT" || element.tagName === "TEXTAREA") && element.value)
      state = ` value "${clean(element.value).slice(0, 60)}"`;
    lines.push(`[${ref}] ${role(element)} "${label(element)}"${state}`);
  }
  const text = (document.body ? document.body.innerText : "").split("\n").map(clean).filter(Boolean).slice(0, 150);
  if (text.length) lines.push("", "Page text:", ...text);
  return { title: document.title, url: location.href, lines };
}

function clickElement(ref) {
  const element = document.querySelector(`[data-vimsel-ref="${CSS.escape(ref)}"]`);
  if (!element) return { error: "That element isn't on the page any more." };
  element.scrollIntoView({ block: "center" });
  element.focus();
  element.click();
  return { clicked: ref };
}

function fillElement(ref, text) {
  const element = document.querySelector(`[data-vimsel-ref="${CSS.escape(ref)}"]`);
  if (!element) return { error: "That element isn't on the page any more." };
  element.scrollIntoView({ block: "center" });
  element.focus();
  if (element.isContentEditable) {
    element.textContent = text;
  } else {
    const prototype = element.tagName === "TEXTAREA" ? HTMLTextAreaElement.prototype
      : element.tagName === "SELECT" ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
    const setter = Object.getOwnPropertyDescriptor(prototype, "value");
    if (!setter || !setter.set) return { error: "That element can't be typed into." };
    setter.set.call(element, text);
  }
  element.dispatchEvent(new Event("input", { bubbles: true }));
  element.dispatchEvent(new Event("change", { bubbles: true }));
  return { filled: ref };
}

function hoverElement(ref) {
  const element = document.querySelector(`[data-vimsel-ref="${CSS.escape(ref)}"]`);
  if (!element) return { error: "That element isn't on the page any more." };
  element.scrollIntoView({ block: "center" });
  for (const type of ["pointerover", "mouseover", "mouseenter", "mousemove"])
    element.dispatchEvent(new MouseEvent(type, { bubbles: type !== "mouseenter" }));
  return { hovered: ref };
}

function pressKey(key) {
  const target = document.activeElement || document.body;
  const name = { enter: "Enter", tab: "Tab", escape: "Escape", esc: "Escape", backspace: "Backspace" }[key.toLowerCase()] || key;
  for (const type of ["keydown", "keypress", "keyup"])
    target.dispatchEvent(new KeyboardEvent(type, { key: name, bubbles: true, cancelable: true }));
  if (name === "Enter" && target.form) target.form.requestSubmit();
  return { pressed: name };
}

function scrollPage(direction, amount) {
  const step = Math.round(window.innerHeight * 0.8) * Math.min(Math.max(amount, 1), 10);
  window.scrollBy({ top: direction === "up" ? -step : step });
  return { scrolled: direction };
}

function attachFile(ref, file) {
  const element = document.querySelector(`[data-vimsel-ref="${CSS.escape(ref)}"]`);
  if (!element || element.type !== "file") return { error: "That element doesn't take a file." };
  if (!file || typeof file.base64 !== "string") return { error: "No file came with that step." };
  const bytes = Uint8Array.from(atob(file.base64), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], file.name, { type: file.mimeType || "application/octet-stream" }));
  element.files = transfer.files;
  element.dispatchEvent(new Event("input", { bubbles: true }));
  element.dispatchEvent(new Event("change", { bubbles: true }));
  return { attached: file.name };
}
