// Figures of the browser build, printed as rows of scripts/bench's table:
//   node bench/web/bench.js SITE_FOLDER DESKTOP_EXECUTABLE
// - the download: wasm, data and JavaScript, as served and gzip-compressed, against the desktop program;
// - start-up: page load to the main menu's first frame, against a clear-only WebGL 2 page's first frame;
// - the frame time of the busiest house view the autopilot passes in mode 1 level 1 (the slowest second of
//   its walk), against the clear-only page's frames, in the same headless Chromium.
// Chromium runs with its frame rate unlimited, so a frame's time is its cost, not the display's pace.
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { Browser, serve, sleep } = require("../../tests/web/browser.js");

const [site, desktop] = process.argv.slice(2);
if (!site || !desktop) {
  console.error("usage: node bench/web/bench.js SITE_FOLDER DESKTOP_EXECUTABLE");
  process.exit(2);
}
const W = 1280, H = 720;
const MB = 1024 * 1024;

function sizes(file) {
  const raw = fs.readFileSync(file);
  return { raw: raw.length, gz: zlib.gzipSync(raw, { level: 9 }).length };
}

// Records the time of every animation frame the page runs, before any of its own scripts.
const FRAME_LOG = `window.pkFrames = [];
  (function () {
    var raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = function (cb) {
      return raf(function (t) { window.pkFrames.push(performance.now()); cb(t); });
    };
  })();`;

async function openPage(browser, url) {
  const page = await browser.newPage({ width: W, height: H });
  await page.send("Page.addScriptToEvaluateOnNewDocument", { source: FRAME_LOG });
  await page.goto(url);
  return page;
}

// Mean frame time in ms of the frames between t0 and t1 (page time).
function meanFrame(frames, t0, t1) {
  const inside = frames.filter((t) => t >= t0 && t <= t1);
  return inside.length > 1 ? (inside[inside.length - 1] - inside[0]) / (inside.length - 1) : NaN;
}

const ms = (v) => (v >= 100 ? v.toFixed(0) : v.toFixed(1)) + " ms";
const mb = (v) => (v / MB).toFixed(2) + " MB";

async function main() {
  const rows = [];
  const files = ["prankster.wasm", "prankster.data", "prankster.js"].map((f) => [f, sizes(path.join(site, f))]);
  const total = files.reduce((a, [, s]) => ({ raw: a.raw + s.raw, gz: a.gz + s.gz }), { raw: 0, gz: 0 });
  const exe = sizes(desktop);
  for (const [f, s] of files) rows.push(["web download", f, `${mb(s.raw)} (${mb(s.gz)} gzip)`, "-", "-", "-", "-"]);
  rows.push(["web download", "wasm + data + JS, gzip (floor: the desktop program, gzip)", mb(total.gz), mb(exe.gz),
    `${(total.gz / exe.gz).toFixed(1)}x`, "< 15 MB", total.gz < 15 * MB ? "met" : "missed"]);

  const server = await serve(site);
  const clearDir = fs.mkdtempSync("/tmp/pk-clear-");
  fs.copyFileSync(path.join(__dirname, "clear.html"), path.join(clearDir, "index.html"));
  const clearServer = await serve(clearDir);
  const browser = await Browser.launch({ width: W, height: H, extraArgs: ["--disable-frame-rate-limit", "--disable-gpu-vsync"] });
  try {
    // Start-up, three times each from a fresh tab (the HTTP cache is warm after the first, as on a phone
    // that has the game's files already); the median.
    const starts = [], clears = [];
    for (let i = 0; i < 3; i++) {
      let p = await openPage(browser, clearServer.url + "index.html");
      await p.waitFor("window.pkFirstFrameAt !== undefined", 30000);
      clears.push(await p.eval("window.pkFirstFrameAt"));
      await p.send("Page.close");
      p = await openPage(browser, server.url + "index.html");
      await p.waitFor("window.pkFirstFrameAt !== undefined", 60000);
      starts.push(await p.eval("window.pkFirstFrameAt"));
      await p.send("Page.close");
    }
    const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];
    const start = median(starts), clearStart = median(clears);
    rows.push(["web start-up", "page load to the main menu's first frame (floor: a clear-only WebGL 2 page)",
      ms(start), ms(clearStart), `${(start / clearStart).toFixed(1)}x`, "< 3 s", start < 3000 ? "met" : "missed"]);

    // The clear-only page's frames, then the autopilot's walk through the house.
    let p = await openPage(browser, clearServer.url + "index.html");
    await sleep(3000);
    const clearFrames = await p.eval("window.pkFrames");
    const clearFrame = meanFrame(clearFrames, clearFrames[0] + 1000, clearFrames[clearFrames.length - 1]);
    await p.send("Page.close");

    p = await openPage(browser, server.url + "index.html?mode=1&level=1&autoplay");
    await p.waitForLine(/^result: /, 400000);
    const frames = await p.eval("window.pkFrames");
    await p.send("Page.close");
    let worst = 0;
    for (let t = frames[0] + 5000; t + 1000 <= frames[frames.length - 1]; t += 250) {
      const m = meanFrame(frames, t, t + 1000);
      if (m > worst) worst = m;
    }
    rows.push(["web render", `busiest second of mode 1 level 1's walk, ${W}x${H} SwiftShader (floor: clear-only)`,
      ms(worst), ms(clearFrame), `${(worst / clearFrame).toFixed(1)}x`, "-", "-"]);
  } finally {
    await browser.close();
    server.proc.kill();
    clearServer.proc.kill();
    fs.rmSync(clearDir, { recursive: true, force: true });
  }
  for (const r of rows) console.log("| " + r.join(" | ") + " |");
}

main().catch((e) => {
  console.error("bench/web: " + (e.stack || e));
  process.exit(1);
});
