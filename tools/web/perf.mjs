// The browser build's frame rate in a full battle: bench/battle_page.cpp's page in headless
// Chromium at 1280 × 720 (WebGL drawn by SwiftShader, in software on the CPU), warmed up for
// WARM seconds, then frames counted over SECONDS. Prints one JSON line: the frame rate, the time
// our own frame function took, the WebGL renderer and what the game's canvas was given.
//   node perf.mjs SITE_FOLDER CHROMIUM [SECONDS=20] [WARM=5]
// The page's files are handed to the browser from SITE_FOLDER by the driver itself (no server).
//   PERF_FRAMES=N  instead plays N fixed steps of 1/60 s and stops on that picture, the same in
//                  every run; with PERF_SHOT=FILE it is saved, with PERF_SAME=FILE it is compared
//                  with an earlier one (pixels that differ, and by how much at most)
//   PERF_FLAGS     more browser switches, space-separated, for trying one
//   PERF_GPU_COMPOSITING=1  composites the page through SwiftShader too (the earlier figures)
//   PERF_PAGE      another page of the folder (default battle.html)
import { chromium } from "playwright-core";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";

const [site, browserPath, seconds = "20", warm = "5"] = process.argv.slice(2);
const origin = "http://battle.test";
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream" };
const env = process.env;
const fixedFrames = Number(env.PERF_FRAMES ?? 0);

// SwiftShader draws the page's WebGL. The page itself is put together in software, as Chromium
// does on a machine without a usable GPU: composited through SwiftShader, the canvas would be
// filled a second time each frame (a textured copy of 1280 × 720) for a picture that no screen
// shows.
const args = ["--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  ...(env.PERF_GPU_COMPOSITING === "1" ? [] : ["--disable-gpu-compositing"]),
  "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--disable-background-timer-throttling",
  "--disable-renderer-backgrounding"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
args.push(...(env.PERF_FLAGS ?? "").split(" ").filter(Boolean));

// Pixels of two PNG pictures that differ, compared in the browser (it decodes them).
async function comparePictures(page, a, b) {
  const url = (png) => "data:image/png;base64," + png.toString("base64");
  return page.evaluate(async ([ua, ub]) => {
    const pixels = async (u) => {
      const img = new Image();
      img.src = u;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return { w: img.width, h: img.height, d: g.getImageData(0, 0, img.width, img.height).data };
    };
    const [p, q] = [await pixels(ua), await pixels(ub)];
    if (p.w !== q.w || p.h !== q.h) return { sameSize: false };
    let differing = 0, most = 0;
    const where = { left: p.w, top: p.h, right: -1, bottom: -1 };
    for (let i = 0; i < p.d.length; i += 4) {
      let d = 0;
      for (let k = 0; k < 3; ++k) d = Math.max(d, Math.abs(p.d[i + k] - q.d[i + k]));
      if (d === 0) continue;
      ++differing;
      most = Math.max(most, d);
      const x = (i / 4) % p.w, y = Math.floor(i / 4 / p.w);
      where.left = Math.min(where.left, x); where.right = Math.max(where.right, x);
      where.top = Math.min(where.top, y); where.bottom = Math.max(where.bottom, y);
    }
    return { sameSize: true, differing, mostPerChannel: most, pixels: p.w * p.h,
      ...(differing ? { within: where } : {}) };
  }, [url(a), url(b)]);
}

const profile = mkdtempSync(join(tmpdir(), "village-perf-"));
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
  const query = fixedFrames > 0 ? `?frames=${fixedFrames}` : "";
  await page.goto(`${origin}/${env.PERF_PAGE ?? "battle.html"}${query}`);
  await page.waitForFunction(() => window.battleReady, null, { timeout: 300000 });
  if ((await page.evaluate(() => window.battleReady)) !== "yes") throw new Error("the battle did not start");
  const gl = await page.evaluate(() => {
    const c = document.createElement("canvas").getContext("webgl");
    const ext = c && c.getExtension("WEBGL_debug_renderer_info");
    return c ? (ext ? c.getParameter(ext.UNMASKED_RENDERER_WEBGL) : c.getParameter(c.RENDERER)) : "none";
  });
  // What the game's own canvas got: antialiasing, alpha, depth and the like cost fill.
  const attributes = await page.evaluate(() => {
    const ctx = document.getElementById("canvas")?.getContext("webgl");
    const a = ctx?.getContextAttributes();
    return a ? Object.fromEntries(["alpha", "antialias", "depth", "stencil", "premultipliedAlpha",
      "preserveDrawingBuffer", "desynchronized", "powerPreference"].map((k) => [k, a[k]])) : null;
  });
  const state = () => page.evaluate(() => ({ t: performance.now(), ...window.battleState() }));
  if (fixedFrames > 0) {
    await page.waitForFunction(() => window.battleState().done, null, { timeout: 300000 });
    await page.waitForTimeout(500);  // the last picture reaches the page
    const shot = await page.screenshot();
    const s = await state();
    const out = { frames: s.frames, units: s.units, enemies: s.enemies, webgl: gl, attributes };
    if (env.PERF_SHOT) {
      writeFileSync(env.PERF_SHOT, shot);
      out.picture = env.PERF_SHOT;
    }
    if (env.PERF_SAME) out.against = { file: env.PERF_SAME,
      ...(await comparePictures(page, readFileSync(env.PERF_SAME), shot)) };
    if (errors.length) throw new Error(errors.join("; "));
    console.log(JSON.stringify(out));
  } else {
    await page.waitForTimeout(Number(warm) * 1000);
    const a = await state();
    await page.waitForTimeout(Number(seconds) * 1000);
    const b = await state();
    if (env.PERF_SHOT) await page.screenshot({ path: env.PERF_SHOT });
    if (errors.length) throw new Error(errors.join("; "));
    const frames = b.frames - a.frames;
    const ms = b.t - a.t;
    console.log(JSON.stringify({
      fps: +(frames * 1000 / ms).toFixed(1),
      frames, seconds: +(ms / 1000).toFixed(1),
      ourFrameMs: +((b.busyMs - a.busyMs) / Math.max(frames, 1)).toFixed(2),
      units: [a.units, b.units], enemies: [a.enemies, b.enemies], webgl: gl, attributes,
      switches: args.filter((s) => /^--(use-|enable-|disable-gpu)/.test(s)),
    }));
  }
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
