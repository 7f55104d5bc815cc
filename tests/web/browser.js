// A small driver of headless Chromium over its remote-debugging protocol, for the browser build's tests
// and benchmarks: start it, open a page, collect its console, send touches, take screenshots.
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const WebSocket = require("ws");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The Chromium on PATH, or the one named by PK_CHROMIUM.
function findChromium() {
  if (process.env.PK_CHROMIUM) return process.env.PK_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error("no Chromium on PATH (Debian's package 'chromium'; or set PK_CHROMIUM)");
}

class Browser {
  // Starts headless Chromium with WebGL 2 on SwiftShader and a fresh profile of its own.
  static async launch({ width = 1280, height = 720, extraArgs = [] } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "pk-chromium-"));
    const args = [
      "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
      "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-extensions",
      "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
      "--disable-backgrounding-occluded-windows", "--mute-audio",
      `--window-size=${width},${height}`, `--user-data-dir=${profile}`, "--remote-debugging-port=0",
      ...extraArgs,
    ];
    // Chromium refuses to start as root with its sandbox on; only then is it turned off.
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    args.push("about:blank");
    const proc = spawn(findChromium(), args, { stdio: ["ignore", "ignore", "pipe"] });
    let stderr = "";
    proc.stderr.on("data", (d) => { stderr += d; });
    const portFile = path.join(profile, "DevToolsActivePort");
    for (let i = 0; !fs.existsSync(portFile) || fs.readFileSync(portFile, "utf8").split("\n").length < 2; i++) {
      if (proc.exitCode !== null || i > 300) {
        proc.kill();
        throw new Error("Chromium did not start:\n" + stderr.slice(-2000));
      }
      await sleep(100);
    }
    const [port, wsPath] = fs.readFileSync(portFile, "utf8").split("\n");
    const b = new Browser(proc, profile, `ws://127.0.0.1:${port}${wsPath}`);
    await b._connect();
    return b;
  }

  constructor(proc, profile, url) {
    this.proc = proc;
    this.profile = profile;
    this.url = url;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
  }

  _connect() {
    return new Promise((resolve, reject) => {
      this.ws = new WebSocket(this.url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
      this.ws.on("open", resolve);
      this.ws.on("error", reject);
      this.ws.on("message", (data) => {
        const msg = JSON.parse(data.toString());
        if (msg.id && this.pending.has(msg.id)) {
          const { resolve: ok, reject: fail, method } = this.pending.get(msg.id);
          this.pending.delete(msg.id);
          if (msg.error) fail(new Error(`${method}: ${msg.error.message}`));
          else ok(msg.result);
        } else if (msg.method) {
          for (const l of this.listeners) l(msg);
        }
      });
    });
  }

  // Sends one protocol command (to a page when sessionId is given) and waits for its answer.
  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.ws.send(JSON.stringify(msg));
    });
  }

  // Opens a new tab showing nothing yet.
  async newPage({ width = 1280, height = 720 } = {}) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.send("Runtime.enable");
    await page.send("Page.enable");
    await page.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: false });
    // A phone's screen: the page sees touch points (and real touch events from Input.dispatchTouchEvent).
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    return page;
  }

  async close() {
    try { await this.send("Browser.close"); } catch (e) { /* already going */ }
    await Promise.race([new Promise((r) => this.proc.once("exit", r)), sleep(3000)]);
    if (this.proc.exitCode === null) this.proc.kill("SIGKILL");
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.lines = [];  // every console line of the page, in order, across reloads
    this.waiters = [];
    browser.listeners.push((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === "Runtime.consoleAPICalled") {
        const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
        this._line(text, msg.params.type);
      } else if (msg.method === "Runtime.exceptionThrown") {
        const d = msg.params.exceptionDetails;
        this._line("exception: " + ((d.exception && d.exception.description) || d.text), "error");
      }
    });
  }

  _line(text, level) {
    this.lines.push(text);
    if (process.env.PK_WEB_VERBOSE) console.log(`  [page ${level}] ${text}`);
    this.waiters = this.waiters.filter((w) => !w(text));
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  // Loads url and waits for its load event.
  async goto(url) {
    const loaded = new Promise((resolve) => {
      const l = (msg) => {
        if (msg.sessionId === this.sessionId && msg.method === "Page.loadEventFired") {
          this.browser.listeners.splice(this.browser.listeners.indexOf(l), 1);
          resolve();
        }
      };
      this.browser.listeners.push(l);
    });
    await this.send("Page.navigate", { url });
    await loaded;
  }

  // Waits until a console line (already seen or to come, from index `from` on) matches `re`; returns it.
  waitForLine(re, timeoutMs, from = 0) {
    const seen = this.lines.slice(from).find((l) => re.test(l));
    if (seen !== undefined) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        reject(new Error(`no console line matching ${re} within ${timeoutMs / 1000} s; last lines:\n  ` +
          this.lines.slice(-15).join("\n  ")));
      }, timeoutMs);
      this.waiters.push((text) => {
        if (!re.test(text)) return false;
        clearTimeout(timer);
        resolve(text);
        return true;
      });
    });
  }

  // Value of a JavaScript expression in the page (promises awaited).
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Waits until a JavaScript expression is true in the page.
  async waitFor(expression, timeoutMs) {
    const end = Date.now() + timeoutMs;
    while (!(await this.eval(expression))) {
      if (Date.now() > end) throw new Error(`still false after ${timeoutMs / 1000} s: ${expression}`);
      await sleep(100);
    }
  }

  // A finger touching down at (x, y) in CSS pixels and lifting again: real touch events, not a click.
  async tap(x, y) {
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    await sleep(120);
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  }

  // A PNG of the page as a Buffer.
  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }
}

// Serves a folder with tools/web/serve.py on a free port of 127.0.0.1; resolves to {proc, url}.
function serve(folder) {
  const repo = path.resolve(__dirname, "../..");
  return new Promise((resolve, reject) => {
    const proc = spawn("python3", [path.join(repo, "tools/web/serve.py"), folder, "--port", "0"],
      { stdio: ["ignore", "pipe", "inherit"] });
    proc.stdout.on("data", (d) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(String(d));
      if (m) resolve({ proc, url: `http://127.0.0.1:${m[1]}/` });
    });
    proc.on("exit", (code) => reject(new Error(`serve.py exited with ${code}`)));
  });
}

module.exports = { Browser, serve, sleep };

// Decodes an 8-bit RGB or RGBA PNG (what Chromium's screenshots are) into {width, height, channels, pixels}.
function decodePng(buf) {
  const zlib = require("zlib");
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString("ascii", pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) throw new Error("unsupported PNG");
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

module.exports.decodePng = decodePng;
