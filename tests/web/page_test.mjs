// The browser build in headless Chromium, as a phone held sideways (844 × 390, touch): the page
// boots and draws the menu; a tap on MUSIC switches the music off and the game writes its profile
// back to IndexedDB; a tap on FACEBOOK opens its address in a tab of its own; a tap on CAMPAIGN
// starts level 1 while frames keep coming; after a reload the music is still off; a second tab
// waits while the first plays, and takes over when it closes; given an ENet server, the lobby
// says why it cannot play online. Run by tools/web/test.sh:
//   node page_test.mjs BUILD_WEB_FOLDER CHROMIUM SCREENSHOT_FOLDER
import assert from "node:assert/strict";
import { join } from "node:path";
import { boot, kStep, phoneBrowser, servePage, tap, until, watchErrors } from "./page_driver.mjs";

const [site, browserPath, shots] = process.argv.slice(2);
const { url, close: closeSite } = await servePage(site);
const { context: browser, close: closeBrowser } = await phoneBrowser(browserPath);
const kBusy = /already open in another tab/;
const statusLine = (page) => page.evaluate(() => document.getElementById("status").textContent);

const writes = (page) => page.evaluate(() => Module.profileWrites || 0);

try {
  const page = browser.pages()[0] ?? (await browser.newPage());
  const errors = [];
  watchErrors(page, errors);

  await page.goto(url);
  const menu = await boot(page);
  await page.screenshot({ path: join(shots, "menu.png") });
  assert.equal(menu.music, 1, "a fresh profile plays music");
  // With no ?server= the game plays online on the machine that served the page.
  assert.equal(menu.online.server, "ws://127.0.0.1:5056");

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

  // A second tab of the same browser shares the profile: it waits and says why, with Web Locks
  // and, where a page has none (plain http on the local network), over a BroadcastChannel. It
  // starts once the first tab closes, with the progress that tab kept.
  const second = await browser.newPage();
  watchErrors(second, errors);
  await second.goto(url);
  await second.waitForFunction(() => window.villageWaiting === true, null, { timeout: kStep });
  assert.match(await statusLine(second), kBusy);
  const third = await browser.newPage();
  await third.addInitScript(() =>
    Object.defineProperty(Navigator.prototype, "locks", { get: () => undefined }));
  await third.goto(url);
  await third.waitForFunction(() => window.villageWaiting === true, null, { timeout: kStep });
  assert.match(await statusLine(third), kBusy);
  for (const waiting of [second, third])
    assert.equal(await waiting.evaluate(() => window.villageReady === undefined), true, "a waiting tab starts no game");
  await third.close();
  await page.close({ runBeforeUnload: true });
  const handed = await boot(second);
  assert.equal(handed.music, 0, "the second tab plays on the first one's progress");

  // A browser cannot speak ENet: a page pointed at such a server plays offline, and its lobby
  // says why.
  await second.goto(`${url}?server=127.0.0.1:5055`);
  await boot(second);
  await tap(second, "ONLINE");
  const lobby = await until(second, "the lobby", (s) => s.sceneName === "lobby" && s.online.lobby?.message);
  assert.match(lobby.online.lobby.message, /^This game has no room service to play online with: 127\.0\.0\.1:5055: .*WebSocket/);
  await second.screenshot({ path: join(shots, "lobby-offline.png") });
  assert.deepEqual(errors, []);
  console.log(`page test: menu -> scene ${level.scene} "${level.sceneName}" for ` +
    `${later.frame - level.frame} frames; a link opened in a tab; music off kept across a reload; ` +
    `a second tab waited for the first to close; an ENet address was refused in the lobby`);
} finally {
  await closeBrowser();
  closeSite();
}
