// A W3C WebDriver client spoken with node's own fetch, and WebKit's driver
// (Debian's webkit2gtk-driver: WebKitWebDriver starting the MiniBrowser)
// run on an Xvfb of its own, for the page's checks in WebKit.
//
//   const { startWebKit } = require("./webdriver.cjs");
//   const webkit = await startWebKit(logDir);   // webkit.session, webkit.pids
//   await webkit.session.navigate(url);
//   const answer = await webkit.session.execute("return document.title");
//   await webkit.session.keys(["\uE012"]);       // ArrowLeft, pressed and released
//   await webkit.stop();                         // the browser, driver and Xvfb end
//
// Every request has a time limit; a command the driver refuses throws with
// the driver's error and message. Logs of the driver and the Xvfb go to
// logDir.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const path = require("path");

const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const DRIVER = "/usr/bin/WebKitWebDriver";
const START_SECONDS = 30;     // Xvfb and the driver answering
const COMMAND_SECONDS = 120;  // one command (a navigation waits for the page's load)
const SCREEN = "1280x1024x24";

// The W3C names of the keys the game hears, for Session.keys.
const KEYS = {
  ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
  Escape: "\uE00C", Enter: "\uE007", Space: " ",
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

class Session {
  constructor(base, id) {
    this.url = `${base}/session/${id}`;
  }

  async command(method, route, body) {
    return request(method, this.url + route, body);
  }

  navigate(url) {
    return this.command("POST", "/url", { url });
  }

  // Runs a function body in the page; its return value comes back as JSON.
  execute(script, ...args) {
    return this.command("POST", "/execute/sync", { script, args });
  }

  // Runs a function body whose last argument is the callback that answers.
  executeAsync(script, ...args) {
    return this.command("POST", "/execute/async", { script, args });
  }

  setScriptTimeout(ms) {
    return this.command("POST", "/timeouts", { script: ms });
  }

  // Each key pressed and released in turn (a key name of KEYS or a
  // character); a held key is `{ down: NAME }`, then `{ up: NAME }`.
  keys(sequence) {
    const actions = [];
    for (const step of sequence) {
      if (typeof step === "string") {
        const value = KEYS[step] || step;
        actions.push({ type: "keyDown", value }, { type: "keyUp", value });
      } else if (step.down) {
        actions.push({ type: "keyDown", value: KEYS[step.down] || step.down });
      } else if (step.up) {
        actions.push({ type: "keyUp", value: KEYS[step.up] || step.up });
      } else {
        actions.push({ type: "pause", duration: step.pause });
      }
    }
    return this.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  }

  // The window's picture as PNG bytes.
  async screenshot() {
    return Buffer.from(await this.command("GET", "/screenshot"), "base64");
  }

  close() {
    return this.command("DELETE", "");
  }
}

async function request(method, url, body) {
  const response = await fetch(url, {
    method,
    headers: body === undefined ? {} : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(COMMAND_SECONDS * 1000),
  });
  const answer = await response.json();
  if (!response.ok || (answer.value && answer.value.error)) {
    const { error, message } = answer.value || {};
    throw new Error(`WebDriver ${method} ${new URL(url).pathname}: ${error}: ${message}`);
  }
  return answer.value;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// An Xvfb on the first free display; resolves to its number.
function startXvfb(log) {
  const xvfb = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", SCREEN, "-nolisten", "tcp"],
                     { stdio: ["ignore", "pipe", log], detached: true });
  const display = new Promise((resolve, reject) => {
    let said = "";
    xvfb.stdout.on("data", (chunk) => {
      said += chunk;
      if (said.includes("\n")) resolve(Number(said.trim()));
    });
    xvfb.on("exit", (status) => reject(new Error(`Xvfb ended with status ${status}`)));
    setTimeout(() => reject(new Error(`Xvfb gave no display within ${START_SECONDS} s`)),
               START_SECONDS * 1000);
  });
  return { xvfb, display };
}

async function driverReady(base) {
  const deadline = Date.now() + START_SECONDS * 1000;
  while (Date.now() < deadline) {
    try {
      const status = await request("GET", base + "/status");
      if (status.ready) return;
    } catch {
      // not listening yet
    }
    await sleep(200);
  }
  throw new Error(`WebKitWebDriver did not answer within ${START_SECONDS} s`);
}

function endGroup(child) {
  if (child.exitCode !== null || child.signalCode !== null) return;
  try {
    process.kill(-child.pid, "SIGTERM");
  } catch {
    // already gone
  }
}

// Xvfb, the driver and a MiniBrowser session; stop() ends all three.
// options.args are more MiniBrowser arguments (its WebKitSettings, such as
// --enable-2d-canvas-acceleration=false), options.env more environment.
async function startWebKit(logDir, options = {}) {
  fs.mkdirSync(logDir, { recursive: true });
  const xvfbLog = fs.openSync(path.join(logDir, "xvfb.log"), "w");
  const driverLog = fs.openSync(path.join(logDir, "webkit-driver.log"), "w");
  const runtime = fs.mkdtempSync(path.join(logDir, "runtime-"));
  const { xvfb, display } = startXvfb(xvfbLog);
  const children = [xvfb];
  const stop = async () => {
    for (const child of children.reverse()) endGroup(child);
    await sleep(300);
    fs.rmSync(runtime, { recursive: true, force: true });
  };
  try {
    const port = await freePort();
    const env = { ...process.env, DISPLAY: `:${await display}`, XDG_RUNTIME_DIR: runtime,
                  ...(options.env || {}) };
    const driver = spawn(DRIVER, [`--port=${port}`],
                         { env, stdio: ["ignore", driverLog, driverLog], detached: true });
    children.push(driver);
    const base = `http://127.0.0.1:${port}`;
    await driverReady(base);
    const created = await request("POST", base + "/session", {
      capabilities: { alwaysMatch: {
        browserName: "MiniBrowser",
        "webkitgtk:browserOptions": { binary: MINIBROWSER,
                                      args: ["--automation", ...(options.args || [])] },
      } },
    });
    const session = new Session(base, created.sessionId);
    return {
      session,
      version: created.capabilities.browserVersion,
      pids: { driver: driver.pid, xvfb: xvfb.pid },
      stop: async () => {
        await session.close().catch(() => {});
        await stop();
      },
    };
  } catch (error) {
    await stop();
    throw error;
  }
}

module.exports = { startWebKit, KEYS };
