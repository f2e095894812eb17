// Bridge playground: calls each native handler through
// window.tolva.callHandler(name, ...args) and shows the envelope it returns.
//
// Besides the buttons, the page can run calls by itself, which is how the
// end-to-end tests drive it:
//   /specs?calls=[["setBadge",[{"count":3}]],["mcpStatus",[]]]&report=/__report
// runs the calls in order, POSTs {"name", "args", "envelope"} (or "error")
// for each to the report path, and then sets the title to
// "playground: done <count>". window.playgroundResults holds the same records.
"use strict";

const HANDLERS = [
  {
    name: "installMcp",
    about: "Writes the \"tolva\" MCP entry for Claude Code or Claude Desktop.",
    args: () => [{ token: "demo-token-0123456789", target: "claudeCode", serverBase: location.origin, force: false }],
  },
  {
    name: "removeMcp",
    about: "Removes the \"tolva\" entry. A target of \"claudeDesktop\" edits Claude Desktop's file.",
    args: () => [{ target: "claudeCode", force: false }],
  },
  {
    name: "mcpStatus",
    about: "Reports both clients, or the flat form for one \"target\".",
    args: () => [{ serverBase: location.origin }],
  },
  {
    name: "setMcpStatus",
    about: "Shows the status pill: kind connected, ready, repair, install or none.",
    args: () => [{ kind: "repair", label: "Repair MCP", visibility: "snoozable" }],
  },
  {
    name: "showNotification",
    about: "A desktop notification; clicking it opens \"target\" in the client.",
    args: () => [{ title: "Spec updated", body: "Checkout flow: two new comments", target: "/specs/checkout-flow" }],
  },
  {
    name: "setBadge",
    about: "This tab's unread count; the launcher shows the sum over tabs.",
    args: () => [{ count: 3 }],
  },
  {
    name: "openExternal",
    about: "Opens a URI in the system's handler for its scheme, never in the client.",
    args: () => [{ url: "https://example.com/" }],
  },
  {
    name: "setTheme",
    about: "Light or dark, with a CSS background colour, for the window.",
    args: () => [{ mode: "dark", background: "#0f172a" }],
  },
];

const SLOW_CALL_MS = 10000;
const cards = new Map();
window.playgroundResults = [];

function $(id) { return document.getElementById(id); }

function bridge() {
  const tolva = window.tolva;
  return tolva && typeof tolva.callHandler === "function" ? tolva : null;
}

function pretty(value) {
  return JSON.stringify(value, null, 2);
}

// The page script may start before the bridge's script has run, so the
// verdict waits a moment before calling the bridge unavailable.
function waitForBridge(timeoutMs) {
  return new Promise((resolve) => {
    const started = performance.now();
    const poll = () => {
      if (bridge() || performance.now() - started >= timeoutMs) {
        resolve(bridge());
      } else {
        setTimeout(poll, 50);
      }
    };
    poll();
  });
}

function showBridgeState(available) {
  const status = $("bridge-status");
  status.className = "chip " + (available ? "chip-ok" : "chip-error");
  status.textContent = available ? "Bridge connected" : "Bridge unavailable";
  $("bridge-missing").hidden = available;
}

function setResult(name, text, kind) {
  const card = cards.get(name);
  if (!card) return;
  card.result.textContent = text;
  card.result.className = "card-result" + (kind ? " " + kind : "");
  card.state.hidden = !kind;
  card.state.className = "chip card-state " + (kind === "ok" ? "chip-ok" : kind === "error" ? "chip-error" : "chip-wait");
  card.state.textContent = kind === "ok" ? "ok" : kind === "error" ? "failed" : "waiting";
}

function addLog(name, args, outcome, kind, ms) {
  const item = document.createElement("li");
  const head = document.createElement("span");
  head.className = kind;
  head.textContent = `${name}(${args.map((a) => JSON.stringify(a)).join(", ")}) → ${outcome}`;
  const time = document.createElement("span");
  time.textContent = ` · ${ms.toFixed(1)} ms`;
  item.append(head, time);
  $("log").prepend(item);
}

// One call, shown on the handler's card and in the log. Resolves with the
// record that the report and window.playgroundResults carry.
async function call(name, args) {
  const tolva = bridge();
  if (!tolva) {
    showBridgeState(false);
    setResult(name, "The bridge is unavailable: window.tolva is missing.", "error");
    return { name, args, error: "bridge unavailable" };
  }
  setResult(name, "Waiting for the envelope…", "wait");
  const slow = setTimeout(() => setResult(name, `No answer after ${SLOW_CALL_MS / 1000} s; still waiting…`, "wait"), SLOW_CALL_MS);
  const started = performance.now();
  try {
    const envelope = await tolva.callHandler(name, ...args);
    const ms = performance.now() - started;
    const ok = envelope !== null && typeof envelope === "object" && envelope.ok === true;
    setResult(name, pretty(envelope), ok ? "ok" : "error");
    addLog(name, args, JSON.stringify(envelope), ok ? "ok" : "error", ms);
    return { name, args, envelope };
  } catch (error) {
    // The bridge promises an envelope for every call; a rejection is a fault
    // worth showing plainly.
    const ms = performance.now() - started;
    const text = String(error && error.message ? error.message : error);
    setResult(name, "The call was rejected: " + text, "error");
    addLog(name, args, "rejected: " + text, "error", ms);
    return { name, args, error: text };
  } finally {
    clearTimeout(slow);
  }
}

function buildCards() {
  const template = $("handler-card");
  for (const handler of HANDLERS) {
    const node = template.content.firstElementChild.cloneNode(true);
    const card = {
      args: node.querySelector(".card-args"),
      result: node.querySelector(".card-result"),
      state: node.querySelector(".card-state"),
    };
    node.id = "handler-" + handler.name;
    node.querySelector(".card-name").textContent = handler.name;
    node.querySelector(".card-about").textContent = handler.about;
    card.args.value = pretty(handler.args());
    node.querySelector(".card-reset").addEventListener("click", () => {
      card.args.value = pretty(handler.args());
    });
    node.querySelector(".card-call").addEventListener("click", () => {
      let args;
      try {
        args = JSON.parse(card.args.value);
      } catch (error) {
        setResult(handler.name, "The arguments are not valid JSON: " + error.message, "error");
        return;
      }
      if (!Array.isArray(args)) {
        setResult(handler.name, "The arguments must be a JSON array, e.g. [{\"count\": 3}].", "error");
        return;
      }
      call(handler.name, args);
    });
    cards.set(handler.name, card);
    $("handlers").append(node);
  }
}

// Theme: the page's own look, sent to the window through setTheme so the
// title bar and the page agree.
function currentMode() {
  return document.documentElement.dataset.theme === "dark" ? "dark" : "light";
}

function applyMode(mode) {
  document.documentElement.dataset.theme = mode;
  const toggle = $("theme-toggle");
  toggle.textContent = mode === "dark" ? "Light mode" : "Dark mode";
  toggle.setAttribute("aria-pressed", String(mode === "dark"));
}

// The --bg colours of playground.css. Read from the stylesheet they would be
// empty while it is still loading, and the window would get no colour.
const PAGE_BACKGROUNDS = { light: "#f8fafc", dark: "#0f172a" };

function pageBackground() {
  return PAGE_BACKGROUNDS[currentMode()];
}

function sendTheme() {
  return call("setTheme", [{ mode: currentMode(), background: pageBackground() }]);
}

function wireQuickControls() {
  $("theme-toggle").addEventListener("click", () => {
    applyMode(currentMode() === "dark" ? "light" : "dark");
    sendTheme();
  });

  let badge = 0;
  const sendBadge = (count) => {
    badge = Math.max(0, count);
    $("badge-count").textContent = String(badge);
    call("setBadge", [{ count: badge }]);
  };
  $("badge-up").addEventListener("click", () => sendBadge(badge + 1));
  $("badge-down").addEventListener("click", () => sendBadge(badge - 1));
  $("badge-clear").addEventListener("click", () => sendBadge(0));

  $("note-send").addEventListener("click", () => {
    const request = { title: $("note-title").value, body: $("note-body").value };
    if ($("note-target").value !== "") request.target = $("note-target").value;
    call("showNotification", [request]);
  });

  const labels = { connected: "MCP connected", ready: "MCP ready", repair: "Repair MCP", install: "Install MCP" };
  for (const button of document.querySelectorAll("[data-mcp-kind]")) {
    button.addEventListener("click", () => {
      const kind = button.dataset.mcpKind;
      const visibility = $("mcp-snoozable").checked ? "snoozable" : "persistent";
      call("setMcpStatus", [kind === "none" ? { kind } : { kind, label: labels[kind], visibility }]);
    });
  }

  $("log-clear").addEventListener("click", () => { $("log").textContent = ""; });
}

// The demo server tells which profile the client runs with, so nobody
// installs into their real agent configs by surprise.
async function showProfile() {
  try {
    const response = await fetch("/demo-info.json", { cache: "no-store" });
    if (!response.ok) return;
    const info = await response.json();
    if (typeof info.profile !== "string") return;
    const chip = $("profile");
    chip.textContent = info.profile === "real" ? "Real profile: agent configs are yours" : "Temporary profile";
    chip.className = "chip " + (info.profile === "real" ? "chip-wait" : "chip-ok");
    chip.hidden = false;
  } catch (error) {
    // Served by another server (the test harness): nothing to show.
  }
}

async function report(path, record) {
  try {
    await fetch(path, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(record) });
  } catch (error) {
    console.error("playground: report failed: " + error);
  }
}

async function runScriptedCalls(params) {
  let calls;
  try {
    calls = JSON.parse(params.get("calls"));
    if (!Array.isArray(calls)) throw new Error("calls must be an array");
  } catch (error) {
    document.title = "playground: bad calls: " + error.message;
    return;
  }
  const reportPath = params.get("report");
  for (const entry of calls) {
    const name = Array.isArray(entry) ? String(entry[0]) : String(entry);
    const args = Array.isArray(entry) && Array.isArray(entry[1]) ? entry[1] : [];
    const record = await call(name, args);
    window.playgroundResults.push(record);
    if (reportPath) await report(reportPath, record);
  }
  document.title = "playground: done " + window.playgroundResults.length;
}

async function start() {
  $("page-path").textContent = location.pathname + location.search + location.hash;
  $("origin").textContent = location.origin;
  applyMode(matchMedia("(prefers-color-scheme: dark)").matches ? "dark" : "light");
  buildCards();
  wireQuickControls();
  showProfile();

  const available = (await waitForBridge(1000)) !== null;
  showBridgeState(available);
  // One line in the client's console log tells tests and developers which.
  console.log("playground: bridge " + (available ? "available" : "unavailable"));

  const params = new URLSearchParams(location.search);
  if (params.has("calls")) {
    await runScriptedCalls(params);
  } else if (available) {
    sendTheme();
  }
}

start();
