// A browser player and a desktop player in one online match through one village-server. The
// page (a phone sideways, touch) opens the lobby before the server runs and reads why it cannot
// log in; then the server starts on that port, the page logs in, and the desktop side (village-sim
// over ENet, playing with its bot) opens a room that the page joins by JOIN RANDOM. The match
// starts on both; the page buys a farmer by touch; each side must see the other's units, and at
// the end both must hold the same units, identity for identity, in both villages. When the
// desktop player goes, the page's player wins. Run by tools/web/test.sh:
//   node online_test.mjs BUILD_WEB_FOLDER CHROMIUM SCREENSHOT_FOLDER VILLAGE_SERVER VILLAGE_SIM
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { get } from "node:http";
import { createServer } from "node:net";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { boot, kStep, phoneBrowser, servePage, state, tap, until, watchErrors } from "./page_driver.mjs";

const [site, browserPath, shots, serverPath, simPath] = process.argv.slice(2);
const kMatchSeconds = 60;  // the desktop side's play, in game seconds at its normal pace

// A port nothing listens on now, for the server to take later.
async function freePort() {
  const s = createServer();
  await new Promise((ok) => s.listen(0, "127.0.0.1", ok));
  const { port } = s.address();
  await new Promise((ok) => s.close(ok));
  return port;
}

// A child whose output is kept; `exited` settles with its exit code.
function start(path, args) {
  const child = spawn(path, args, { stdio: ["ignore", "pipe", "pipe"] });
  const out = [], err = [];
  createInterface({ input: child.stdout }).on("line", (l) => out.push(l));
  createInterface({ input: child.stderr }).on("line", (l) => err.push(l));
  const exited = new Promise((ok) => child.on("exit", (code) => ok(code)));
  return { child, out, err, exited };
}

async function waitFor(what, test, ms = kStep) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

const stats = (port) => new Promise((ok) => {
  get({ host: "127.0.0.1", port, path: "/stats" }, (res) => {
    let body = "";
    res.on("data", (d) => (body += d));
    res.on("end", () => { try { ok(JSON.parse(body)); } catch { ok({}); } });
  }).on("error", () => ok({}));
});

const lobbyMessage = (s) => s.online?.lobby?.message ?? "";
const hubs = (s) => s.online?.match?.hubs ?? {};
const units = (hub) => hub?.units ?? [];
const mine = (s) => Object.entries(hubs(s)).find(([, h]) => h.mine);
const theirs = (s) => Object.entries(hubs(s)).find(([, h]) => !h.mine);

const wsPort = await freePort();
const { url, close: closeSite } = await servePage(site);
const { context, close: closeBrowser } = await phoneBrowser(browserPath);
let server, sim;
try {
  const page = context.pages()[0] ?? (await context.newPage());
  const errors = [];
  watchErrors(page, errors);
  await page.goto(`${url}?server=ws://127.0.0.1:${wsPort}`);
  await boot(page);
  await tap(page, "ONLINE");
  await until(page, "the lobby", (s) => s.sceneName === "lobby" && s.online.lobby);
  await tap(page, "LOGIN");
  const refused = await until(page, "the login to fail", (s) => /No room server answers/.test(lobbyMessage(s)));
  assert.equal(lobbyMessage(refused), `No room server answers at 127.0.0.1:${wsPort}. Is it running?`);
  await page.screenshot({ path: join(shots, "lobby-no-server.png") });

  server = start(serverPath, ["--bind", "127.0.0.1", "--port", "0", "--ws-port", String(wsPort),
    "--status-port", "0"]);
  const line = await waitFor("the server's ports", () => server.out[0]);
  const [, udp, status] = line.match(/udp (\d+) status (\d+) ws (\d+)/).map(Number);
  await tap(page, "LOGIN");
  await until(page, "the login", (s) => /^Connected to /.test(lobbyMessage(s)));

  // The desktop side makes the room "web" (its join finds none first) and, as its master,
  // starts the match once the page is in.
  sim = start(simPath, ["play", "online", "--server", `127.0.0.1:${udp}`, "--name", "desk",
    "--room", "web", "--bot", "basic", "--json", "--max-game-seconds", String(kMatchSeconds)]);
  await waitFor("the desktop side's room", async () => (await stats(status)).rooms >= 1);
  await tap(page, "JOIN RANDOM");
  const began = Date.now();
  await until(page, "both villages in the match",
    (s) => s.sceneName === "mul" && mine(s) && theirs(s) && units(mine(s)[1]).length > 0);

  // The farmer is bought as a player would: tapped until the village can pay for it, which the
  // population shows at once (the unit itself comes after its cooldown).
  const people = (s) => s.online?.match?.ledger?.workers ?? 0;
  let before = null;
  const buyBy = Date.now() + kStep;
  while (!before) {
    assert.ok(Date.now() < buyBy, "the page could not buy a farmer");
    const s = await state(page);
    await tap(page, "FARMER");
    await page.waitForTimeout(700);
    if (people(await state(page)) > people(s)) before = s;
  }
  const startUnits = units(mine(before)[1]);
  const bought = await until(page, "the page's farmer",
    (s) => units(mine(s)?.[1]).some((id) => id.startsWith("f") && !startUnits.includes(id)));
  const farmer = units(mine(bought)[1]).find((id) => id.startsWith("f") && !startUnits.includes(id));
  const boughtAfter = Math.round((Date.now() - began) / 1000);
  // Both villages began with the same start units: more on the other side are its purchases.
  await until(page, "the desktop side's purchases", (s) => units(theirs(s)?.[1]).length > startUnits.length);
  await page.screenshot({ path: join(shots, "online.png") });

  // The page's last view of the match with both villages, while the desktop side plays out.
  let last = null;
  const watching = (async () => {
    for (;;) {
      const s = await state(page).catch(() => null);
      if (s && mine(s) && theirs(s)) last = s;
      if (sim.child.exitCode !== null) return;
      await new Promise((ok) => setTimeout(ok, 200));
    }
  })();
  const code = await Promise.race([sim.exited,
    new Promise((ok) => setTimeout(() => ok("timeout"), (kMatchSeconds + 90) * 1000))]);
  await watching;
  assert.equal(code, 0, `village-sim ended ${code}: ${sim.err.join("\n")}`);
  const summary = JSON.parse(sim.out.at(-1));
  const desk = Object.fromEntries(Object.entries(summary.hubs).map(([o, h]) => [o, h.units]));
  const seen = Object.fromEntries(Object.entries(hubs(last)).map(([o, h]) => [o, h.units]));
  assert.equal(Object.keys(desk).length, 2, JSON.stringify(summary));
  assert.deepEqual(seen, desk, "the page and the desktop side saw different units");
  assert.ok(desk[mine(last)[0]].includes(farmer), `the desktop side never saw the page's ${farmer}`);

  // The desktop player has gone: once the room lets its seat go, the page's player has won.
  const won = await until(page, "the page's outcome", (s) => s.online?.match?.outcome === "win", 60000);
  await page.screenshot({ path: join(shots, "online-won.png") });
  assert.deepEqual(errors, []);
  console.log(`online test: the page and village-sim met over one server (ws ${wsPort}, udp ${udp}); ` +
    `the page's farmer ${farmer} came ${boughtAfter} s into the match of ${kMatchSeconds}; ` +
    `both saw ${Object.values(desk).map((u) => u.length).join(" + ")} units; ` +
    `the desktop side's outcome "${summary.outcome || summary.ending}", the page's "${won.online.match.outcome}"`);
} catch (e) {
  // What the other two programs said, to tell a page fault from theirs.
  for (const [name, p] of [["village-sim", sim], ["village-server", server]])
    if (p) console.error(`${name} (exit ${p.child.exitCode}):\n${[...p.out, ...p.err].slice(-15).join("\n")}`);
  throw e;
} finally {
  for (const p of [sim, server]) if (p && p.child.exitCode === null) p.child.kill();
  await closeBrowser();
  closeSite();
}
