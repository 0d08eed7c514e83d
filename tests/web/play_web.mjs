// The browser build played in headless Chromium as a phone player meets it. The build is
// served by scripts/serve_web.py (precompressed, as a host should), and Chromium keeps
// its phone rule that sound waits for a touch. On a 390x844 touch phone and on a tablet:
// the first load (compressed bytes, time to the first interactive main screen), sound
// starting on the first touch, a turn to landscape and back with the whole game on screen
// both ways, the manifest and its icons; a scripted run wins the first level with a quiet
// console and the record survives a reload; then, with the server stopped and the
// browser offline, a second visit reaches the main screen and plays the first level.
// Before that, a new build is served on the same address and replaces the kept copy.
// Screenshots go to SHOTS_DIR.
//
//   node tests/web/play_web.mjs BUILD_WEB_DIR CHROMIUM [SHOTS_DIR]
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const [outArg, chromium, shotsArg] = process.argv.slice(2);
const outDir = path.resolve(outArg);
const shots = shotsArg || path.join(outDir, "shots");
const root = path.resolve(new URL("../..", import.meta.url).pathname);
fs.mkdirSync(shots, { recursive: true });

let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) { passes++; console.log("ok   " + what); }
  else { failures++; console.log("FAIL " + what); }
}

// The build's own server (make serve-web) of `dir`, on `port` (0: a free one).
function startServer(dir = outDir, port = 0) {
  const child = spawn("python3", [path.join(root, "scripts/serve_web.py"), "--bind", "127.0.0.1", "--port", String(port),
                                  "--quiet", dir], { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((ok, fail) => {
    const lines = readline.createInterface({ input: child.stdout });
    lines.on("line", (line) => {
      const m = /(http:\/\/[^ ]+\/)/.exec(line);
      if (m) ok({ child, base: m[1] });
    });
    child.on("exit", (code) => fail(new Error("serve_web.py ended: " + code)));
  });
}
function stopServer(s) {
  return new Promise((ok) => { s.child.removeAllListeners("exit"); s.child.on("exit", ok); s.child.kill(); });
}

let server = await startServer();
const base = server.base;

// A second build of the game, as a rebuild after a change makes it: the page changed
// (marked here, so that the test can tell which build it sees) and the worker stamped
// with another build number, with their compressed copies; every other file as built.
// Answers the folder and the new number.
function secondBuild() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "inkway-web-b-"));
  for (const name of fs.readdirSync(outDir)) {
    const from = path.join(outDir, name);
    if (fs.statSync(from).isFile() || name === "icons") fs.cpSync(from, path.join(dir, name), { recursive: true, preserveTimestamps: true });
  }
  const rewrite = (name, change) => {
    const text = change(fs.readFileSync(path.join(dir, name), "utf8"));
    fs.writeFileSync(path.join(dir, name), text);
    fs.writeFileSync(path.join(dir, name + ".gz"), zlib.gzipSync(text));
    fs.writeFileSync(path.join(dir, name + ".br"), zlib.brotliCompressSync(text));
  };
  let build = null;
  rewrite("index.html", (t) => t.replace("<head>", '<head>\n<meta name="inkway-test-build" content="B">'));
  rewrite("sw.js", (t) => t.replace(/const BUILD = "([^"]+)"/, (_, a) => `const BUILD = "${build = a + "b"}"`));
  if (!build) throw new Error("sw.js names no build number");
  return { dir, build };
}

// As a phone's browser: sound only after a touch (the rule Chromium applies anyway,
// named here so that no default of a headless build can lift it).
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--autoplay-policy=document-user-activation-required"],
});
const TIMEOUT = 240000;
const MOBILE_UA = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
                  "Chrome/124.0 Mobile Safari/537.36";
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const TABLET = { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const turned = (v) => ({ ...v, width: v.height, height: v.width, isLandscape: true });

// Polls a condition in the page; the game's frames keep the page busy, so each look is a
// short evaluate of its own.
async function waitFor(page, fn, timeout, every = 100, arg = null) {
  const end = Date.now() + timeout;
  for (;;) {
    // A page that starts itself again (a new build taking over) ends the look it was
    // in; the next look is at the new page.
    const seen = await page.evaluate(fn, arg).catch((e) => {
      if (/Execution context was destroyed|Cannot find context/.test(String(e && e.message))) return false;
      throw e;
    });
    if (seen) return;
    if (Date.now() > end) throw new Error("timed out waiting for " + fn.toString());
    await new Promise((ok) => setTimeout(ok, every));
  }
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Every warning and error the page or the browser writes to its console.
function watchConsole(page) {
  const said = [];
  page.on("pageerror", (e) => said.push("page error: " + e.message));
  page.on("console", (m) => {
    // The software GL under this headless browser (ANGLE on SwiftShader) reports its own
    // performance notes as warnings; they come from the test's GPU, not from the page.
    if (/GL Driver Message \(OpenGL, Performance/.test(m.text())) return;
    if (m.type() === "error" || m.type() === "warn" || m.type() === "warning") said.push(m.type() + ": " + m.text());
  });
  return said;
}

async function openPage(context, query, viewport) {
  const page = await context.newPage();
  await page.setUserAgent(MOBILE_UA);
  await page.setViewport(viewport);
  // Counts the real ScriptProcessorNodes made (deprecated; the page should make none).
  await page.evaluateOnNewDocument(() => {
    window.scriptProcessors = 0;
    const make = BaseAudioContext.prototype.createScriptProcessor;
    BaseAudioContext.prototype.createScriptProcessor = function (...a) { window.scriptProcessors++; return make.apply(this, a); };
  });
  const said = watchConsole(page);
  await page.goto(base + (query ? "?" + query : ""), { waitUntil: "load" });
  return { page, said };
}

// The stage, the canvas and the window, after the page has followed its size.
async function stageFits(page, viewport, what) {
  // Laid out for this size (a busy machine may deliver the resize late), and taken by the game.
  await waitFor(page, (want) => {
    const v = window.inkway.view, a = window.Module.inkwayApplied;
    return v && a && a.serial === v.serial && v.cssHeight === want.height &&
           v.cssWidth === Math.min(want.width, Math.floor(want.height * 3 / 4));
  }, 20000, 100, { width: viewport.width, height: viewport.height }).catch(() => {});  // the checks below say what is wrong
  const g = await page.evaluate(() => {
    const r = document.getElementById("stage").getBoundingClientRect();
    const c = document.getElementById("canvas");
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, w: r.width, h: r.height,
             cw: c.width, ch: c.height, view: window.inkway.view, applied: window.Module.inkwayApplied,
             hint: document.getElementById("turn").classList.contains("shown"), iw: innerWidth, ih: innerHeight };
  });
  const whole = g.left >= 0 && g.top >= 0 && g.right <= viewport.width + 0.5 && g.bottom <= viewport.height + 0.5;
  const portrait = g.h >= g.w && g.w / g.h <= 0.75 + 1e-3;
  const fills = Math.round(g.h) === viewport.height && (viewport.width >= viewport.height || Math.round(g.w) === viewport.width ||
                                                         Math.round(g.w) === Math.floor(viewport.height * 3 / 4));
  check(whole && portrait && fills, `${what}: the whole portrait game on the ${viewport.width}x${viewport.height} screen ` +
        `(stage ${g.w}x${g.h} at ${g.left},${g.top})`);
  const density = g.view.density;
  check(g.cw === g.view.width && g.ch === g.view.height && g.applied.width === g.cw && g.applied.height === g.ch &&
        Math.abs(g.cw - g.w * density) <= 1 && Math.abs(g.ch - g.h * density) <= 1 && density <= 2,
        `${what}: the canvas draws ${g.cw}x${g.ch} (density ${density}) and the game took that size`);
  check(g.hint === (viewport.width > viewport.height),
        `${what}: the hint to turn the phone shows ${viewport.width > viewport.height ? "beside the game" : "nowhere"}`);
  return g;
}

// The main screen as a player opens it, in a fresh profile: load time and bytes, sound
// on the first touch, a turn to landscape and back.
async function firstVisit(context, viewport, name) {
  const { page, said } = await openPage(context, "", viewport);
  await waitFor(page, () => window.inkway.state === "running" || window.inkway.state === "failed", TIMEOUT, 50);
  const info = await page.evaluate(() => ({ state: window.inkway.state, error: window.inkway.error,
                                            first: window.inkway.firstFrameMs, scenes: window.Module.inkwayScenes }));
  check(info.state === "running", `${name}: the page starts the game: ${info.error || info.state}`);
  console.log(`web: ${name}: first interactive main screen ${Math.round(info.first)} ms after navigation ` +
              `(scenes: ${JSON.stringify(info.scenes)})`);
  await sleep(1500);
  const bytes = await page.evaluate(() => {
    const all = performance.getEntriesByType("navigation").concat(performance.getEntriesByType("resource"));
    return all.map((e) => ({ name: new URL(e.name).pathname, sent: e.encodedBodySize, size: e.decodedBodySize,
                             from: Math.round(e.startTime), to: Math.round(e.responseEnd) }));
  });
  const sent = bytes.reduce((a, b) => a + b.sent, 0), size = bytes.reduce((a, b) => a + b.size, 0);
  console.log(`web: ${name}: first load ${sent} bytes compressed (${size} uncompressed): ` +
              bytes.map((b) => `${b.name} ${b.sent}`).join(", "));
  const cost = await page.evaluate(() => window.Module.inkwayFrameCost && window.Module.inkwayFrameCost.median);
  console.log(`web: ${name}: the game's own work per frame on the main screen: median ${cost} ms`);
  // Where the start's time goes: each download, then the game's own scenes.
  console.log(`web: ${name}: start: ` + bytes.map((b) => `${b.name} ${b.from}-${b.to} ms`).join(", ") +
              `; loading screen ${Math.round(info.scenes.Loading)} ms, main screen ${Math.round(info.first)} ms`);
  check(bytes.some((b) => b.name.endsWith("inkway.wasm") && b.sent < b.size), `${name}: the wasm came compressed`);
  await page.screenshot({ path: path.join(shots, `${name}-main.png`) });
  await stageFits(page, viewport, `${name} upright`);

  // Sound: held back until the first touch, running after it.
  const before = await page.evaluate(() => window.Module.SDL2.audioContext.state);
  check(before === "suspended", `${name}: sound waits for a touch (audio context ${before})`);
  const v = await page.evaluate(() => window.inkway.view);
  await page.touchscreen.tap(Math.round(v.cssWidth / 2), Math.round(v.cssHeight * 0.55));
  await waitFor(page, () => window.Module.SDL2.audioContext.state === "running", 10000).catch(() => {});
  await waitFor(page, () => window.Module.SDL2.audioContext.fed > 0, 10000).catch(() => {});
  const after = await page.evaluate(() => ({ state: window.Module.SDL2.audioContext.state,
                                             fed: window.Module.SDL2.audioContext.fed,
                                             worklet: !!window.Module.SDL2.audioContext.worklet,
                                             processors: window.scriptProcessors }));
  check(after.state === "running" && after.fed > 0,
        `${name}: the first touch starts the sound (context ${after.state}, ${after.fed} buffers mixed)`);
  check(after.worklet && after.processors === 0, `${name}: sound plays through an AudioWorklet, no ScriptProcessorNode`);

  // A turn to landscape and back.
  await page.setViewport(turned(viewport));
  await sleep(500);
  await stageFits(page, turned(viewport), `${name} sideways`);
  await sleep(700);
  await page.screenshot({ path: path.join(shots, `${name}-sideways.png`) });
  await page.setViewport(viewport);
  await sleep(500);
  await stageFits(page, viewport, `${name} upright again`);
  check(said.length === 0, `${name}: a quiet console on the main screen: ${said.join(" | ")}`);
  return page;
}

// Plays a script in a fresh page and answers the state dump.
async function playScript(context, script, shot, viewport) {
  const { page, said } = await openPage(context, "script=" + encodeURIComponent(JSON.stringify(script)), viewport);
  await waitFor(page, () => ["done", "failed"].includes(window.inkway.state), TIMEOUT, 250);
  const page_ = await page.evaluate(() => ({ state: window.inkway.state, dump: window.inkway.dump, error: window.inkway.error }));
  // The record is written to IndexedDB after each change; wait for the last copy.
  await waitFor(page, () => {
    const s = window.Module.inkwayStorage;
    return !s || (!s.busy && s.stored === s.writes);
  }, 20000);
  // The run's last frame as the game itself wrote it (--screenshot, in the page's files).
  if (shot && page_.state === "done") {
    const png = await page.evaluate(() => {
      const bytes = FS.readFile("/tmp/end.png");
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    });
    fs.writeFileSync(path.join(shots, shot), Buffer.from(png, "base64"));
  }
  await page.close();
  return { ...page_, said };
}

const reference = JSON.parse(fs.readFileSync(path.join(root, "assets/maps/map1.solution.json")));
// The first level from a fresh start: tap to play, the reference stroke, the tap meter,
// the win panel, no thanks.
const winFirst = (probe) => ({
  probe,
  steps: [{ frames: 5 }, { press: "OnClick_TapToFight" }, { wait: 1 }, reference,
          { until: "tapScreen", timeout: 20 }, { taps: 80, every: 3 },
          { until: "winPanel", timeout: 30 }, { press: "OnClick_NoThanks" }, { frames: 30 }],
});
const SCRIPTED = { width: 405, height: 720, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

let secondDir = null;
try {
  // ---- the phone ----------------------------------------------------------------
  const phone = await browser.createBrowserContext();
  const main = await firstVisit(phone, PHONE, "phone");

  // The manifest and its icons, as the browser reads them to install the game.
  const manifest = await main.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const url = new URL(link.getAttribute("href"), location.href);
    const r = await fetch(url);
    const m = await r.json();
    const icons = [];
    for (const icon of m.icons || []) {
      const img = new Image();
      img.src = new URL(icon.src, url).href;
      await img.decode().catch(() => {});
      icons.push({ src: icon.src, sizes: icon.sizes, purpose: icon.purpose || "any", w: img.naturalWidth, h: img.naturalHeight });
    }
    return { type: r.headers.get("Content-Type"), m, icons };
  });
  const m = manifest.m;
  check(/application\/manifest\+json/.test(manifest.type), "the manifest is served as application/manifest+json");
  check(m.name === "Inkway" && m.display === "fullscreen" && m.orientation === "portrait" && /^#[0-9a-f]{6}$/i.test(m.theme_color) &&
        m.start_url, `the manifest: ${m.name}, ${m.display}, ${m.orientation}, ${m.theme_color}`);
  const sized = (s) => manifest.icons.some((i) => i.sizes === s && i.w + "x" + i.h === s);
  check(sized("192x192") && sized("512x512") && manifest.icons.some((i) => i.purpose === "maskable" && i.w === 512),
        "the manifest's icons load at their sizes: " + manifest.icons.map((i) => `${i.src} ${i.w}x${i.h}`).join(", "));

  // The offline copy, kept once the game runs.
  await waitFor(main, async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    if (!reg || !reg.active) return false;
    const keys = await caches.keys();
    for (const k of keys) {
      const c = await caches.open(k);
      if ((await c.keys()).length >= 10) return true;
    }
    return false;
  }, 60000, 250);
  check(true, "the service worker keeps the game after the first visit");
  await main.close();

  // The first level won in the browser, with nothing said in the console.
  const won = await playScript(phone, winFirst(base + "index.html"), "won.png", SCRIPTED);
  check(won.state === "done" && won.dump && !won.dump.error, "the scripted run finished: " + (won.error || (won.dump && won.dump.error) || ""));
  const ud = (won.dump && won.dump.userData) || {};
  check(ud.CurrentLevel === 1, "the first level was won and the level advanced: " + ud.CurrentLevel);
  check(ud.Gold === 100, "the win paid 100 gold: " + ud.Gold);
  check(won.dump && won.dump.texts && won.dump.texts.includes("LEVEL 2"), "the next scene shows LEVEL 2");
  check(won.said.length === 0, "no warning or error in the console during the level: " + won.said.join(" | "));

  // A reload of the page reads the record back from the browser's storage.
  const again = await playScript(phone, { steps: [{ frames: 5 }] }, null, SCRIPTED);
  const ud2 = (again.dump && again.dump.userData) || {};
  check(ud2.CurrentLevel === 1 && ud2.Gold === 100, `the record survives a reload: level ${ud2.CurrentLevel}, gold ${ud2.Gold}`);

  // Play in progress on the second level: the stroke drawn, the character on its way.
  const level2 = JSON.parse(fs.readFileSync(path.join(root, "assets/maps/map2.solution.json")));
  const playing = await playScript(phone, { steps: [{ frames: 5 }, { press: "OnClick_TapToFight" }, { wait: 1 }, level2,
                                                    { wait: 1.5 }] }, "play.png", SCRIPTED);
  check(playing.state === "done" && playing.dump && !playing.dump.error,
        "a run on the second level plays in the page: " + (playing.error || (playing.dump && playing.dump.error) || ""));
  check(playing.said.length === 0, "no warning or error in the console on the second level: " + playing.said.join(" | "));

  // ---- the tablet ---------------------------------------------------------------
  const tablet = await browser.createBrowserContext();
  const tab = await firstVisit(tablet, TABLET, "tablet");
  await tab.close();
  await tablet.close();

  // ---- a new build served -------------------------------------------------------
  // The phone kept the first build; the same address now serves the second. The next
  // visit fetches the new worker, which keeps the new files and drops the old copy; the
  // visit after it is of the new build.
  const b = secondBuild();
  secondDir = b.dir;
  const port = new URL(base).port;
  await stopServer(server);
  server = await startServer(b.dir, port);
  check(server.base === base, `the second build is served at the same address: ${server.base}`);
  const visit = await phone.newPage();
  await visit.setViewport(PHONE);
  const saidUpdate = watchConsole(visit);
  await visit.goto(base, { waitUntil: "load" });
  await waitFor(visit, async (build) => {
    const reg = await navigator.serviceWorker.getRegistration();
    const keys = await caches.keys();
    return !!(reg && reg.active && !reg.installing && !reg.waiting) && keys.length === 1 && keys[0] === "inkway-" + build;
  }, 60000, 250, b.build);
  const kept = await visit.evaluate(async () => {
    const keys = await caches.keys();
    const page = await (await caches.open(keys[0])).match("./");
    return { keys, page: page ? (await page.text()).includes("inkway-test-build") : false };
  });
  check(kept.keys.length === 1 && kept.page, `the new build replaces the kept copy: caches ${kept.keys.join(", ")}`);
  await visit.reload({ waitUntil: "load" });
  await waitFor(visit, () => window.inkway && (window.inkway.state === "running" || window.inkway.state === "failed"), TIMEOUT, 100);
  const seen = await visit.evaluate(() => ({ state: window.inkway.state, error: window.inkway.error,
                                             marked: !!document.querySelector('meta[name="inkway-test-build"]'),
                                             controlled: !!navigator.serviceWorker.controller }));
  check(seen.state === "running" && seen.marked && seen.controlled,
        `after a reload the page is the new build's, from the worker: ${seen.error || seen.state}, marked ${seen.marked}`);
  check(saidUpdate.length === 0, "a quiet console through the update: " + saidUpdate.join(" | "));
  await visit.close();

  // ---- offline: no server, no network -------------------------------------------
  await stopServer(server);
  const offline = await phone.newPage();
  await offline.setOfflineMode(true);
  await offline.setUserAgent(MOBILE_UA);
  await offline.setViewport(PHONE);
  const saidOffline = watchConsole(offline);
  await offline.goto(base, { waitUntil: "load" });
  await waitFor(offline, () => window.inkway && (window.inkway.state === "running" || window.inkway.state === "failed"), TIMEOUT, 100);
  const off = await offline.evaluate(() => ({ state: window.inkway.state, error: window.inkway.error, online: navigator.onLine,
                                              first: window.inkway.firstFrameMs,
                                              marked: !!document.querySelector('meta[name="inkway-test-build"]') }));
  check(off.state === "running" && !off.online && off.marked,
        `offline, a later visit reaches the main screen of the build kept last in ${Math.round(off.first)} ms: ` +
        `${off.error || off.state}${off.marked ? "" : ", but not of the new build"}`);
  await offline.screenshot({ path: path.join(shots, "offline-main.png") });
  check(saidOffline.length === 0, "a quiet console offline: " + saidOffline.join(" | "));
  await offline.close();
  // The first level, offline, from a record at its start.
  const op = await phone.newPage();
  await op.setOfflineMode(true);
  await op.setViewport(SCRIPTED);
  const opSaid = watchConsole(op);
  const first = winFirst(base + "index.html");
  const offScript = { record: { CurrentLevel: 0, UnlockedSkinIds: [0] }, probe: first.probe, steps: first.steps.slice(0, 7) };
  await op.goto(base + "?script=" + encodeURIComponent(JSON.stringify(offScript)), { waitUntil: "load" });
  await waitFor(op, () => window.inkway && ["done", "failed"].includes(window.inkway.state), TIMEOUT, 250);
  const offWon = await op.evaluate(() => ({ state: window.inkway.state, dump: window.inkway.dump, error: window.inkway.error }));
  const offState = offWon.dump && offWon.dump.character && offWon.dump.character.playerState;
  check(offWon.state === "done" && offWon.dump && !offWon.dump.error && offState === "Win",
        `offline, the first level plays and is won: ${offWon.error || (offWon.dump && offWon.dump.error) || offState}`);
  check(opSaid.length === 0, "a quiet console playing offline: " + opSaid.join(" | "));
  await op.close();
  await phone.close();
} catch (e) {
  check(false, "the browser test ran: " + (e && e.stack ? e.stack : e));
} finally {
  await browser.close();
  if (server.child.exitCode === null && server.child.signalCode === null) await stopServer(server);
  if (secondDir) fs.rmSync(secondDir, { recursive: true, force: true });
}
console.log(`web: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
