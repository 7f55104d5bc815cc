// The browser build in a real browser: headless Chromium with WebGL 2 on SwiftShader, driven over its
// debugging protocol. Run by scripts/test after scripts/web --build-only:
//   PK_WEB_SITE=build/web/site node --test tests/web/browser_test.js
// Screenshots land beside the site folder (test-main-menu.png, test-mode-selection.png, test-play.png).
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("fs");
const path = require("path");
const { Browser, decodePng, serve, sleep } = require("./browser.js");

const repo = path.resolve(__dirname, "../..");
const site = path.resolve(process.env.PK_WEB_SITE || path.join(repo, "build/web/site"));
const shots = path.dirname(site);
const W = 1280, H = 720;

// The centre of a button of the main menu's scene on a W x H page. The menu's panels fill the canvas, which
// keeps the 1920x1080 reference's 16:9 here; each widget on the way down is centred in its parent and moved
// by its pos (y down), so the centres add up. Another anchor would need more than this: the test says so.
const menuScene = JSON.parse(fs.readFileSync(path.join(repo, "data/scenes/main_menu.json"), "utf8"));
function buttonCentre(scenePath) {
  let objects = menuScene.objects, x = 960, y = 540, found = null;
  for (const name of scenePath.split("/").filter(Boolean)) {
    found = (objects || []).find((o) => o.name === name);
    assert.ok(found, `no object ${scenePath} in main_menu.json`);
    const rect = (found.components || []).find((c) => c.pos || c.anchor);
    if (rect) {
      assert.strictEqual(rect.anchor || "center", "center", `${found.name} on the way to ${scenePath} is not centred`);
      x += (rect.pos || [0, 0])[0];
      y += (rect.pos || [0, 0])[1];
    }
    objects = found.children;
  }
  assert.ok((found.components || []).some((c) => c.type === "Button"), `${scenePath} is no button`);
  const s = W / 1920;
  return { x: x * s, y: y * s };
}

// Waits until every copy of the saves to IndexedDB the game has asked for so far has completed: from then
// on its writes are durable.
async function savesDurable(page) {
  await page.waitFor("Module.pkSaves.loaded && !Module.pkSaves.busy && " +
    "Module.pkSaves.completed === Module.pkSaves.requested", 20000);
  assert.strictEqual(await page.eval("Module.pkSaves.failed"), 0, "a copy to IndexedDB failed");
}

// Opens the saves in a new tab with ?store-dump and returns them as {key: value}.
async function storeDump(browser, url) {
  const page = await browser.newPage({ width: W, height: H });
  await page.goto(url + "index.html?store-dump");
  await page.waitFor("Module.pkSaves.loaded", 20000);
  await page.waitForLine(/^prankster: exit|^[A-Za-z0-9_.]+=-?\d+$/, 20000).catch(() => {});
  await sleep(500);
  const store = {};
  for (const l of page.lines) {
    const m = /^([A-Za-z0-9_.]+)=(-?\d+)$/.exec(l);
    if (m) store[m[1]] = Number(m[2]);
  }
  await page.send("Page.close");
  return store;
}

// Of the centre fifth of a screenshot: how many distinct colours, and the share of pixels unlike the
// commonest one.
function centreVariety(png) {
  const { width, height, channels, pixels } = decodePng(png);
  const counts = new Map();
  let n = 0;
  for (let y = Math.floor(height * 0.4); y < height * 0.6; y++) {
    for (let x = Math.floor(width * 0.4); x < width * 0.6; x++) {
      const i = (y * width + x) * channels;
      const key = (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
      counts.set(key, (counts.get(key) || 0) + 1);
      n++;
    }
  }
  const top = Math.max(...counts.values());
  return { colours: counts.size, unlike: (n - top) / n };
}

let server, browser;
test.before(async () => {
  assert.ok(fs.existsSync(path.join(site, "prankster.wasm")), `no browser build in ${site} (scripts/web --build-only)`);
  server = await serve(site);
  browser = await Browser.launch({ width: W, height: H });
});
test.after(async () => {
  if (browser) await browser.close();
  if (server) server.proc.kill();
});

test("the main menu renders, and a touch tap on PLAY opens the mode selection", async () => {
  const page = await browser.newPage({ width: W, height: H });
  await page.goto(server.url + "index.html");
  await page.waitForLine(/^\d+\.\d{3} scene main_menu$/, 60000);
  // The menu's loading screen stands for its first 6 s.
  await page.waitFor("Module.pkSaves.loaded", 1000);
  await sleep(8000);
  const menu = await page.screenshot();
  fs.writeFileSync(path.join(shots, "test-main-menu.png"), menu);
  const v = centreVariety(menu);
  assert.ok(v.colours >= 8 && v.unlike > 0.02, `the centre of the menu is blank: ${JSON.stringify(v)}`);

  // A finger on PLAY (touchstart/touchend, no mouse event), then on the first mission's card, which only
  // the mode selection shows, then on its first level, which loads the level.
  const from = page.lines.length;
  for (const [button, shot] of [["/menu_canvas/main_menu_panel/play_btn", "test-mode-selection.png"],
    ["/menu_canvas/mode_Selection/mode_1_btn", null],
    ["/menu_canvas/level_Selection/mode_1/slot_1/level_btn", null]]) {
    const c = buttonCentre(button);
    await page.tap(c.x, c.y);
    await sleep(1500);
    if (shot) fs.writeFileSync(path.join(shots, shot), await page.screenshot());
  }
  await page.waitForLine(/^\d+\.\d{3} scene game_play$/, 30000, from);
  await page.send("Page.close");
});

test("?mode=1&level=1&autoplay completes the level, and its payout outlives closing the tab", async () => {
  // A profile of its own: nothing from the menu test (no daily bonus) may add to the coins.
  const fresh = await Browser.launch({ width: W, height: H });
  try {
    const page = await fresh.newPage({ width: W, height: H });
    await page.goto(server.url + "index.html?mode=1&level=1&autoplay");
    await page.waitForLine(/^\d+\.\d{3} scene game_play$/, 60000);
    // Generous: a busy machine's software WebGL may draw only a few frames a second, and each advances the
    // game by at most a third of a second.
    await page.waitForLine(/^autopilot: walk_to/, 600000);
    fs.writeFileSync(path.join(shots, "test-play.png"), await page.screenshot());
    const result = await page.waitForLine(/^result: /, 900000);
    assert.match(result, /^result: complete mode=1 level=1 coins=100 /);
    await savesDurable(page);
    await page.send("Page.close");
    const store = await storeDump(fresh, server.url);
    assert.strictEqual(store.TotalCash, 100, JSON.stringify(store));
    assert.strictEqual(store.HighestLevel, 1, JSON.stringify(store));
  } finally {
    await fresh.close();
  }
});
