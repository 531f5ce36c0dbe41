// The browser build's frame rate in a full battle: bench/battle_page.cpp's page in headless
// Chromium at 1280 × 720 (WebGL drawn by SwiftShader, in software on the CPU). Frames are counted
// from second WARM of the battle's own clock to second WARM + SECONDS, so every run counts the
// same stretch of the battle however fast it draws; the count fails if one side is gone before
// its end (the frames would then draw an emptied field). Prints one JSON line: the frame rate,
// the time our own frame function took, who stood at both ends, the WebGL renderer and what the
// game's canvas was given.
//   node perf.mjs SITE_FOLDER CHROMIUM [SECONDS=15] [WARM=5]
// The page's files are handed to the browser from SITE_FOLDER by the driver itself (no server).
//   PERF_FRAMES=N  instead plays N fixed steps of 1/60 s and stops on that picture, the same in
//                  every run; with PERF_SHOT=FILE it is saved, with PERF_SAME=FILE it is compared
//                  with an earlier one (pixels that differ, and by how much at most)
//   PERF_FLAGS     more browser switches, space-separated, for trying one
//   PERF_GPU_COMPOSITING=1  composites the page through SwiftShader too (the earlier figures)
//   PERF_PAGE      another page of the folder (default battle.html)
//   PERF_BATTLE=standing  the battle where nobody falls (the most crowded; default the moving one)
//   PERF_COUNT=1   also counts what WebGL fills onto the canvas: draws and pixels (the area of the
//                  triangles, scissor and overlap not taken off), by texture and blending; the
//                  last frame with PERF_FRAMES, else the mean frame of the count
//   PERF_LEAVE_OUT=REGEX  with PERF_COUNT=1, leaves out the draws whose kind (as the count names
//                  it, e.g. "plain" or "texture 2048x2048 #2") matches: what those draws cost,
//                  measured where they stand in the frame (the picture is then not the game's)
//   PERF_CPU=1     also says where the browser's CPU time went over the count: by process (the
//                  GPU process, where SwiftShader draws; the page's renderer; the browser) and by
//                  thread name, in milliseconds a frame and in cores kept busy
import { chromium } from "playwright-core";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";

const [site, browserPath, seconds = "15", warm = "5"] = process.argv.slice(2);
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

// Counts, in the page, the draws onto the canvas and the pixels they cover, as SwiftShader charges
// by the pixel: a textured one costs about four times a plain one. Reads the vertex positions
// from the buffers the page hands WebGL (the renderer's vertices are in canvas pixels).
function countFill(leaveOut) {
  const left = leaveOut ? new RegExp(leaveOut) : null;
  const fresh = () => ({ draws: 0, pixels: 0, byKind: {} });
  const frames = { now: fresh(), last: null, sum: fresh(), counted: 0 };
  const add = (into, kind, draws, px) => {
    into.draws += draws;
    into.pixels += px;
    const k = (into.byKind[kind] ??= { draws: 0, pixels: 0 });
    k.draws += draws;
    k.pixels += px;
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    if (frames.now.draws > 0) {
      frames.now.pixels = Math.round(frames.now.pixels);
      for (const k of Object.values(frames.now.byKind)) k.pixels = Math.round(k.pixels);
      for (const [kind, k] of Object.entries(frames.now.byKind)) add(frames.sum, kind, k.draws, k.pixels);
      frames.counted += 1;
      frames.last = frames.now;
      frames.now = fresh();
    }
    cb(t);
  });
  // The frame drawn last, and the sum over the frames so far.
  window.fillCount = () => JSON.parse(JSON.stringify({
    last: frames.now.draws ? frames.now : frames.last, sum: frames.sum, frames: frames.counted }));
  // The area of a triangle's part inside the W x H canvas (the rest is never filled).
  const clippedArea = (poly, W, H) => {
    for (const [axis, edge, keep] of [[0, 0, 1], [0, W, -1], [1, 0, 1], [1, H, -1]]) {
      const out = [];
      for (let i = 0; i < poly.length; ++i) {
        const p = poly[i], q = poly[(i + 1) % poly.length];
        const pin = (p[axis] - edge) * keep >= 0, qin = (q[axis] - edge) * keep >= 0;
        if (pin) out.push(p);
        if (pin !== qin) {
          const t = (edge - p[axis]) / (q[axis] - p[axis]);
          out.push([p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])]);
        }
      }
      poly = out;
      if (poly.length < 3) return 0;
    }
    let a = 0;
    for (let i = 0; i < poly.length; ++i) {
      const p = poly[i], q = poly[(i + 1) % poly.length];
      a += p[0] * q[1] - q[0] * p[1];
    }
    return Math.abs(a) / 2;
  };
  for (const Gl of [WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean)) {
    const P = Gl.prototype;
    const st = new WeakMap();
    const of = (gl) => {
      let s = st.get(gl);
      if (!s) st.set(gl, (s = { gl, bytes: new Map(), array: null, attribs: [], enabled: new Set(),
        texture: null, sizes: new Map(), fbo: null, blend: false, names: new Map() }));
      return s;
    };
    const skip = Symbol("left out");
    // fn sees each call before WebGL does; returning `skip` keeps it from WebGL.
    const wrap = (name, fn) => {
      const orig = P[name];
      P[name] = function (...a) { if (fn.call(this, of(this), ...a) !== skip) return orig.apply(this, a); };
    };
    const bytesOf = (data, offset = 0, length) => {
      if (!ArrayBuffer.isView(data)) return data instanceof ArrayBuffer ? new Uint8Array(data.slice(0)) : null;
      const per = data.BYTES_PER_ELEMENT ?? 1;
      const n = length !== undefined ? length : data.length - offset;
      return new Uint8Array(data.buffer, data.byteOffset + offset * per, n * per).slice();
    };
    wrap("bindBuffer", (s, target, b) => { if (target === 0x8892) s.array = b; });
    wrap("bufferData", (s, target, data, usage, offset, length) => {
      if (target === 0x8892 && s.array && typeof data !== "number") s.bytes.set(s.array, bytesOf(data, offset, length));
    });
    wrap("bufferSubData", (s, target, at, data, offset, length) => {
      const into = s.bytes.get(s.array);
      const b = target === 0x8892 && into ? bytesOf(data, offset, length) : null;
      if (b && at + b.length <= into.length) into.set(b, at);
    });
    wrap("vertexAttribPointer", (s, index, size, type, norm, stride, offset) => {
      s.attribs[index] = { buffer: s.array, size, type, stride, offset };
    });
    wrap("enableVertexAttribArray", (s, i) => s.enabled.add(i));
    wrap("disableVertexAttribArray", (s, i) => s.enabled.delete(i));
    wrap("bindAttribLocation", (s, program, index, name) => s.names.set(name, index));
    wrap("bindTexture", (s, target, t) => { if (target === 0x0DE1) s.texture = t; });
    wrap("texImage2D", (s, target, level, fmt, w, h) => {
      if (level === 0 && s.texture && typeof w === "number" && typeof h === "number")
        s.sizes.set(s.texture, `${w}x${h} #${s.sizes.size + 1}`);
    });
    wrap("bindFramebuffer", (s, target, f) => { s.fbo = f; });
    wrap("enable", (s, cap) => { if (cap === 0x0BE2) s.blend = true; });
    wrap("disable", (s, cap) => { if (cap === 0x0BE2) s.blend = false; });
    wrap("drawArrays", (s, mode, first, count) => {
      if (s.fbo) return;  // into a texture, not the canvas
      const pos = s.attribs[s.names.get("a_position") ?? 0];
      const bytes = pos && s.bytes.get(pos.buffer);
      if (!bytes || pos.type !== 0x1406) return;
      const view = new DataView(bytes.buffer);
      const stride = pos.stride || 8;
      const at = (i) => [view.getFloat32(pos.offset + i * stride, true), view.getFloat32(pos.offset + i * stride + 4, true)];
      const W = s.gl.drawingBufferWidth, H = s.gl.drawingBufferHeight;
      let px = 0;
      const box = [Infinity, Infinity, -Infinity, -Infinity];
      const tri = (...v) => {
        const p = v.map(at);
        for (const [x, y] of p) {
          box[0] = Math.min(box[0], x); box[1] = Math.min(box[1], y);
          box[2] = Math.max(box[2], x); box[3] = Math.max(box[3], y);
        }
        px += clippedArea(p, W, H);
      };
      if (mode === 4) for (let i = first; i + 2 < first + count; i += 3) tri(i, i + 1, i + 2);
      else if (mode === 5) for (let i = first; i + 2 < first + count; ++i) tri(i, i + 1, i + 2);
      else if (mode === 6) for (let i = first + 1; i + 1 < first + count; ++i) tri(first, i, i + 1);
      else return;
      const textured = s.enabled.has(s.names.get("a_texCoord") ?? 2);
      const kind = (textured ? `texture ${s.sizes.get(s.texture) ?? "?"}` : "plain") + (s.blend ? ", blended" : ", opaque");
      add(frames.now, kind, 1, px);
      (frames.now.each ??= []).push([kind, count, Math.round(px), box.map(Math.round)]);
      if (left && left.test(kind)) return skip;
    });
  }
}

// CPU time so far, in clock ticks, of every thread of the browser's processes (this script's
// descendants), keyed "process kind/thread name". Threads that end between two reads are lost:
// the count's threads live as long as the page.
function cpuTicks() {
  const read = (f) => { try { return readFileSync(f, "utf8"); } catch { return null; } };
  const parents = new Map();
  for (const d of readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    const stat = read(`/proc/${d}/stat`);
    if (stat) parents.set(+d, +stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
  }
  const ours = (pid) => { for (let p = pid; p > 1; p = parents.get(p)) if (p === process.pid) return p !== pid; return false; };
  const ticks = {};
  for (const pid of parents.keys()) {
    if (!ours(pid)) continue;
    const cmd = (read(`/proc/${pid}/cmdline`) ?? "").split(/[\0 ]/);
    if (!cmd[0].includes("chrom")) continue;
    const type = (cmd.find((a) => a.startsWith("--type=")) ?? "--type=browser").slice(7) +
      (cmd.some((a) => a.startsWith("--utility-sub-type=network")) ? "(network)" : "");
    let tasks = [];
    try { tasks = readdirSync(`/proc/${pid}/task`); } catch { continue; }
    for (const tid of tasks) {
      const stat = read(`/proc/${pid}/task/${tid}/stat`);
      if (!stat) continue;
      const name = stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")).replace(/\d+$/, "#");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const key = `${type}/${name}`;
      ticks[key] = (ticks[key] ?? 0) + Number(f[11]) + Number(f[12]);
    }
  }
  return ticks;
}

// The CPU time between two reads of cpuTicks, by process kind and by thread, per frame and in
// cores kept busy over the `ms` between the reads (threads under 0.1 ms a frame left out).
function cpuBetween(a, b, frames, ms) {
  const tick = 1000 / 100;  // USER_HZ on Linux
  const byProcess = {}, byThread = {};
  for (const [key, t] of Object.entries(b)) {
    const spent = (t - (a[key] ?? 0)) * tick;
    byThread[key] = spent;
    const type = key.slice(0, key.indexOf("/"));
    byProcess[type] = (byProcess[type] ?? 0) + spent;
  }
  const shown = (o) => Object.fromEntries(Object.entries(o).filter(([, v]) => v / frames >= 0.1)
    .sort(([, x], [, y]) => y - x).map(([k, v]) => [k, { msPerFrame: +(v / frames).toFixed(2), cores: +(v / ms).toFixed(2) }]));
  const all = Object.values(byProcess).reduce((x, y) => x + y, 0);
  return { cores: +(all / ms).toFixed(2), msPerFrame: +(all / frames).toFixed(2),
    byProcess: shown(byProcess), byThread: shown(byThread) };
}

// The mean frame's fill between two of the page's counts.
function meanFill(a, b) {
  const n = Math.max(b.frames - a.frames, 1);
  const per = (x, y) => +((x - (y ?? 0)) / n).toFixed(1);
  return { frames: b.frames - a.frames, draws: per(b.sum.draws, a.sum.draws),
    pixels: Math.round(per(b.sum.pixels, a.sum.pixels)),
    byKind: Object.fromEntries(Object.entries(b.sum.byKind).map(([k, v]) =>
      [k, { draws: per(v.draws, a.sum.byKind[k]?.draws), pixels: Math.round(per(v.pixels, a.sum.byKind[k]?.pixels)) }])) };
}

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
const siteFolder = resolve(site);
const browser = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath, args, headless: true,
  viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1,
});
try {
  await browser.route(`${origin}/**`, (route) => {
    const name = new URL(route.request().url()).pathname.slice(1);
    if (!/^[\w-][\w.-]*$/.test(name)) return route.fulfill({ status: 404 });
    return route.fulfill({ path: join(siteFolder, name), contentType: types[extname(name)] });
  });
  const page = browser.pages()[0] ?? (await browser.newPage());
  if (env.PERF_COUNT === "1") await page.addInitScript(countFill, env.PERF_LEAVE_OUT ?? "");
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  const query = "?" + new URLSearchParams({ ...(fixedFrames > 0 ? { frames: fixedFrames } : {}),
    ...(env.PERF_BATTLE ? { battle: env.PERF_BATTLE } : {}) });
  await page.goto(`${origin}/${env.PERF_PAGE ?? "battle.html"}${query}`);
  await page.waitForFunction(() => window.battleReady, null, { timeout: 300000 });
  if ((await page.evaluate(() => window.battleReady)) !== "yes") throw new Error("the battle did not start");
  const gl = await page.evaluate(() => {
    const c = document.createElement("canvas").getContext("webgl");
    const ext = c && c.getExtension("WEBGL_debug_renderer_info");
    return c ? (ext ? c.getParameter(ext.UNMASKED_RENDERER_WEBGL) : c.getParameter(c.RENDERER)) : "none";
  });
  // What the game's own canvas got: antialiasing, alpha, depth and the like cost fill, and so
  // does a drawing buffer larger than the canvas is shown (a dense screen's scaling).
  const attributes = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const ctx = canvas?.getContext("webgl");
    const a = ctx?.getContextAttributes();
    return a ? { ...Object.fromEntries(["alpha", "antialias", "depth", "stencil", "premultipliedAlpha",
      "preserveDrawingBuffer", "desynchronized", "powerPreference"].map((k) => [k, a[k]])),
      shown: `${canvas.clientWidth}x${canvas.clientHeight}`, canvas: `${canvas.width}x${canvas.height}`,
      drawingBuffer: `${ctx.drawingBufferWidth}x${ctx.drawingBufferHeight}`,
      devicePixelRatio: window.devicePixelRatio } : null;
  });
  const state = () => page.evaluate(() => ({ t: performance.now(), ...window.battleState() }));
  if (fixedFrames > 0) {
    await page.waitForFunction(() => window.battleState().done, null, { timeout: 300000 });
    await page.waitForTimeout(500);  // the last picture reaches the page
    const shot = await page.screenshot();
    const s = await state();
    const out = { frames: s.frames, units: s.units, enemies: s.enemies, webgl: gl, attributes };
    if (env.PERF_COUNT === "1") out.fill = (await page.evaluate(() => window.fillCount())).last;
    if (env.PERF_SHOT) {
      writeFileSync(env.PERF_SHOT, shot);
      out.picture = env.PERF_SHOT;
    }
    if (env.PERF_SAME) out.against = { file: env.PERF_SAME,
      ...(await comparePictures(page, readFileSync(env.PERF_SAME), shot)) };
    if (errors.length) throw new Error(errors.join("; "));
    console.log(JSON.stringify(out));
  } else {
    // The state on the first frame whose battle clock has reached `ms`, taken in the page.
    const at = async (ms) => (await page.waitForFunction((ms) => {
      const s = window.battleState();
      return s.playedMs >= ms && { t: performance.now(), ...s };
    }, ms, { polling: "raf", timeout: 600000 })).jsonValue();
    const a = await at(Number(warm) * 1000);
    const cpuA = env.PERF_CPU === "1" && cpuTicks();
    const fillA = env.PERF_COUNT === "1" && (await page.evaluate(() => window.fillCount()));
    const b = await at((Number(warm) + Number(seconds)) * 1000);
    const cpuB = env.PERF_CPU === "1" && cpuTicks();
    if (env.PERF_SHOT) await page.screenshot({ path: env.PERF_SHOT });
    if (errors.length) throw new Error(errors.join("; "));
    if (!(b.units > 0 && b.enemies > 0))
      throw new Error(`one side was gone by second ${Number(warm) + Number(seconds)} of the battle ` +
                      `(units ${b.units}, enemies ${b.enemies}): count a shorter stretch`);
    const frames = b.frames - a.frames;
    const ms = b.t - a.t;
    const fill = fillA && meanFill(fillA, await page.evaluate(() => window.fillCount()));
    console.log(JSON.stringify({
      fps: +(frames * 1000 / ms).toFixed(1),
      frames, seconds: +(ms / 1000).toFixed(1),
      battle: env.PERF_BATTLE || "moving", battleSeconds: [a.playedMs / 1000, b.playedMs / 1000].map((v) => +v.toFixed(2)),
      ourFrameMs: +((b.busyMs - a.busyMs) / Math.max(frames, 1)).toFixed(2),
      units: [a.units, b.units], enemies: [a.enemies, b.enemies], webgl: gl, attributes,
      switches: args.filter((s) => /^--(use-|enable-|disable-gpu)/.test(s)),
      ...(fill ? { fill } : {}),
      ...(cpuA ? { cpu: cpuBetween(cpuA, cpuB, frames, ms) } : {}),
    }));
  }
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
