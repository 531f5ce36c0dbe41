// The browser build in headless Chromium, as a phone held sideways: the page boots and draws,
// a tap on CAMPAIGN changes the game's scene while frames keep coming, and what the game saved
// is there again after a reload. Run by tools/web/test.sh with the page served on 127.0.0.1.
import { chromium } from "playwright-core";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import assert from "node:assert/strict";

const [url, browserPath, shotPath] = process.argv.slice(2);
const profile = mkdtempSync(join(tmpdir(), "village-chromium-"));
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");

const browser = await chromium.launchPersistentContext(profile, {
  executablePath: browserPath, args, headless: true,
  viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
});
const state = (page) => page.evaluate(() => window.villageState());
async function until(page, what, test, ms = 60000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await state(page).catch(() => ({}));
    if (test(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(200);
  }
}
try {
  const page = browser.pages()[0] ?? (await browser.newPage());
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.villageReady === true, null, { timeout: 120000 });
  const menu = await until(page, "the menu", (s) => s.sceneName && s.frame > 30);
  await page.screenshot({ path: shotPath });

  // CAMPAIGN's centre on the 1920 × 1080 layout is (960, 480); the canvas shows that screen
  // letterboxed in the middle of the 844 × 390 view.
  const scale = Math.min(844 / 1920, 390 / 1080);
  const x = (844 - 1920 * scale) / 2 + 960 * scale, y = (390 - 1080 * scale) / 2 + 480 * scale;
  await page.touchscreen.tap(x, y);
  const after = await until(page, "the campaign scene", (s) => s.scene !== menu.scene);
  const later = await until(page, "more frames", (s) => s.frame > after.frame + 10);
  assert.ok(later.frame > after.frame);

  // The profile was written back to IndexedDB: after a reload the game reads the same file.
  const saved = await page.evaluate(() => FS.stat("/profile/settings.db").size);
  assert.ok(saved > 0, "the game saved a settings file");
  await page.waitForTimeout(1500);  // the next write-back
  await page.reload();
  await page.waitForFunction(() => window.villageReady === true, null, { timeout: 120000 });
  const again = await page.evaluate(() => FS.stat("/profile/settings.db").size);
  assert.ok(again >= saved, `the settings file came back after a reload (${again} of ${saved} bytes)`);
  assert.deepEqual(errors, []);
  console.log(`page test: menu "${menu.sceneName}" -> scene ${after.scene} "${after.sceneName}", ` +
    `${later.frame} frames; profile ${again} bytes after reload`);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
