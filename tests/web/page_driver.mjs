// What the browser tests share: the built page served from here, headless Chromium held as a
// phone sideways (844 × 390, touch, device scale 2), and the player's way in: polling the game's
// state and tapping its buttons where the game draws them.
import { chromium } from "playwright-core";
import { mkdtempSync, readFile, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import assert from "node:assert/strict";

// Generous: a shared two-core machine draws WebGL in software, a few frames a second at worst.
export const kBoot = 180000, kStep = 90000;

// The page's few files, served on a free port of 127.0.0.1 (wasm with its own type, which the
// browser's streaming compile insists on). Answers the page's address.
export async function servePage(site) {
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
  return { url: `http://127.0.0.1:${server.address().port}/index.html`, close: () => server.close() };
}

// A phone's browser with a fresh profile of its own; close() also removes the profile.
export async function phoneBrowser(browserPath) {
  const profile = mkdtempSync(join(tmpdir(), "village-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath, args, headless: true,
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

// Any page error, or a fault the frame loop logged and carried on from, goes into `errors`.
export function watchErrors(page, errors) {
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (/^village: frame /.test(m.text())) errors.push(m.text()); });
}

export const state = (page) => page.evaluate(() => window.villageState());

// Polls the game's state until `test` holds; no fixed waits.
export async function until(page, what, test, ms = kStep) {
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
export async function tap(page, label) {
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

// Waits for the game to start in the page and draw its menu.
export async function boot(page) {
  await page.waitForFunction(() => window.villageReady === true, null, { timeout: kBoot });
  return until(page, "the menu", (s) => s.sceneName === "menu" && s.frame > 30, kBoot);
}
