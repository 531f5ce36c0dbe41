// The browser build's frame rate in a full battle: bench/battle_page.cpp's page in headless
// Chromium at 1280 × 720 (WebGL drawn by SwiftShader, in software on the CPU), warmed up for
// WARM seconds, then frames counted over SECONDS. Prints one JSON line.
//   node perf.mjs SITE_FOLDER CHROMIUM [SECONDS=20] [WARM=5]
// The page's files are handed to the browser from SITE_FOLDER by the driver itself (no server).
import { chromium } from "playwright-core";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";

const [site, browserPath, seconds = "20", warm = "5"] = process.argv.slice(2);
const origin = "http://battle.test";
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream" };

const profile = mkdtempSync(join(tmpdir(), "village-perf-"));
const args = ["--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--disable-background-timer-throttling",
  "--disable-renderer-backgrounding"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath, args, headless: true,
  viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1,
});
try {
  await browser.route(`${origin}/**`, (route) => {
    const name = new URL(route.request().url()).pathname.slice(1);
    if (!/^[\w-][\w.-]*$/.test(name)) return route.fulfill({ status: 404 });
    return route.fulfill({ path: join(site, name), contentType: types[extname(name)] });
  });
  const page = browser.pages()[0] ?? (await browser.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(`${origin}/battle.html`);
  await page.waitForFunction(() => window.battleReady, null, { timeout: 300000 });
  if ((await page.evaluate(() => window.battleReady)) !== "yes") throw new Error("the battle did not start");
  const gl = await page.evaluate(() => {
    const c = document.createElement("canvas").getContext("webgl");
    const ext = c && c.getExtension("WEBGL_debug_renderer_info");
    return c ? (ext ? c.getParameter(ext.UNMASKED_RENDERER_WEBGL) : c.getParameter(c.RENDERER)) : "none";
  });
  const sample = () => page.evaluate(() => ({ t: performance.now(), ...window.battleState() }));
  await page.waitForTimeout(Number(warm) * 1000);
  const a = await sample();
  await page.waitForTimeout(Number(seconds) * 1000);
  const b = await sample();
  if (errors.length) throw new Error(errors.join("; "));
  const frames = b.frames - a.frames;
  const ms = b.t - a.t;
  console.log(JSON.stringify({
    fps: +(frames * 1000 / ms).toFixed(1),
    frames, seconds: +(ms / 1000).toFixed(1),
    ourFrameMs: +((b.busyMs - a.busyMs) / Math.max(frames, 1)).toFixed(2),
    units: [a.units, b.units], enemies: [a.enemies, b.enemies], webgl: gl,
  }));
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
