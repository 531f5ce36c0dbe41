// The browser build in headless Chromium, as a phone held sideways (844 × 390, touch): the page
// boots and draws the menu; a tap on MUSIC switches the music off and the game writes its profile
// back to IndexedDB; a tap on FACEBOOK opens its address in a tab of its own; a tap on CAMPAIGN
// starts level 1 while frames keep coming; after a reload the
// music is still off. Run by tools/web/test.sh, which serves the built page from here:
//   node page_test.mjs BUILD_WEB_FOLDER CHROMIUM SCREENSHOT_FOLDER
import { chromium } from "playwright-core";
import { mkdtempSync, readFile, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import assert from "node:assert/strict";

const [site, browserPath, shots] = process.argv.slice(2);

// The page's few files, served on a free port of 127.0.0.1 (wasm with its own type, which the
// browser's streaming compile insists on).
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json" };
const server = createServer((req, res) => {
  const name = new URL(req.url, "http://x").pathname.slice(1) || "index.html";
  if (!/^[\w-][\w.-]*$/.test(name)) { res.writeHead(404).end(); return; }
  readFile(join(site, name), (err, body) => {
    if (err) { res.writeHead(404).end(); return; }
    res.writeHead(200, { "Content-Type": types[extname(name)] ?? "application/octet-stream" }).end(body);
  });
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const url = `http://127.0.0.1:${server.address().port}/index.html`;
const view = { width: 844, height: 390 };
// Generous: a shared two-core machine draws WebGL in software, a few frames a second at worst.
const kBoot = 180000, kStep = 90000;

const profile = mkdtempSync(join(tmpdir(), "village-chromium-"));
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

const browser = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath, args, headless: true,
  viewport: view, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
});

const state = (page) => page.evaluate(() => window.villageState());
// Polls the game's state until `test` holds; no fixed waits.
async function until(page, what, test, ms = kStep) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await state(page).catch(() => ({}));
    if (test(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(100);
  }
}
// Taps the middle of the shown button with this caption, placed as the game letterboxes its
// 1920 × 1080 screen into the canvas.
async function tap(page, label) {
  const b = await page.evaluate((l) => window.villageButton(l), label);
  assert.ok(b.width > 0, `no shown button ${label}`);
  const c = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  const scale = Math.min(c.width / 1920, c.height / 1080);
  const x = c.x + (c.width - 1920 * scale) / 2 + (b.x + b.width / 2) * scale;
  const y = c.y + (c.height - 1080 * scale) / 2 + (b.y + b.height / 2) * scale;
  await page.touchscreen.tap(x, y);
}
async function boot(page) {
  await page.waitForFunction(() => window.villageReady === true, null, { timeout: kBoot });
  return until(page, "the menu", (s) => s.sceneName === "menu" && s.frame > 30, kBoot);
}
const writes = (page) => page.evaluate(() => Module.profileWrites || 0);

try {
  const page = browser.pages()[0] ?? (await browser.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  // The frame loop logs a fault and carries on; for this test any such fault is a failure.
  page.on("console", (m) => { if (/^village: frame /.test(m.text())) errors.push(m.text()); });

  await page.goto(url);
  const menu = await boot(page);
  await page.screenshot({ path: join(shots, "menu.png") });
  assert.equal(menu.music, 1, "a fresh profile plays music");

  const written = await writes(page);
  await tap(page, "MUSIC");
  await until(page, "the music switched off", (s) => s.music === 0);
  await page.waitForFunction((n) => (Module.profileWrites || 0) > n, written, { timeout: kStep });

  // A link opens in a tab of its own that has no hold on the game's page.
  await browser.route("https://example.org/**", (r) => r.fulfill({ body: "a linked page" }));
  const opened = browser.waitForEvent("page", { timeout: kStep });
  await tap(page, "FACEBOOK");
  const tab = await opened;
  await tab.waitForLoadState();
  assert.match(tab.url(), /^https:\/\/example\.org\//);
  assert.equal(await tab.evaluate(() => window.opener), null, "the linked tab cannot reach the game");
  await tab.close();

  await tap(page, "CAMPAIGN");
  const level = await until(page, "the campaign", (s) => s.scene !== menu.scene);
  const later = await until(page, "more frames", (s) => s.frame > level.frame + 30);
  await page.screenshot({ path: join(shots, "level.png") });

  await page.reload();
  const again = await boot(page);
  assert.equal(again.music, 0, "the music stays off after a reload");
  assert.deepEqual(errors, []);
  console.log(`page test: menu -> scene ${level.scene} "${level.sceneName}" for ` +
    `${later.frame - level.frame} frames; a link opened in a tab; music off kept across a reload`);
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
