// The browser build played in headless Chromium: the page is served from 127.0.0.1, a
// scripted run (the desktop game's --script JSON, passed in the address) wins the first
// level, its state dump is read from the page, and a reload of the page keeps the record.
// Also measures how long the page takes to show its first playable frame and saves
// screenshots of the main screen and of play.
//
//   node tests/web/play_web.mjs BUILD_WEB_DIR CHROMIUM [SHOTS_DIR]
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import puppeteer from "puppeteer-core";

const [outArg, chromium, shotsArg] = process.argv.slice(2);
const outDir = path.resolve(outArg);
const shots = shotsArg || path.join(outDir, "shots");
fs.mkdirSync(shots, { recursive: true });

let failures = 0, passes = 0;
function check(ok, what) {
  if (ok) { passes++; console.log("ok   " + what); }
  else { failures++; console.log("FAIL " + what); }
}

// A plain static server for the build folder; HEAD /probe answers 200 so that the
// game's connectivity probe (a same-origin address here) finds the network.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".data": "application/octet-stream", ".png": "image/png" };
const probes = [];
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://127.0.0.1");
  if (url.pathname === "/probe") {
    probes.push(req.method);
    res.writeHead(200, { "Cache-Control": "no-store" });
    return res.end();
  }
  const file = path.join(outDir, path.normalize(url.pathname === "/" ? "/index.html" : url.pathname));
  if (!file.startsWith(path.resolve(outDir)) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404);
    return res.end();
  }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  if (req.method === "HEAD") return res.end();
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/`;

const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--autoplay-policy=no-user-gesture-required"],
});
const TIMEOUT = 240000;

// Polls a condition in the page; the game's frames keep the page busy, so each look is a
// short evaluate of its own.
async function waitFor(page, fn, timeout, every = 100) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await page.evaluate(fn)) return;
    if (Date.now() > end) throw new Error("timed out waiting for " + fn.toString());
    await new Promise((ok) => setTimeout(ok, every));
  }
}

async function openPage(query, size = { width: 405, height: 720 }) {
  const page = await browser.newPage();
  await page.setViewport({ ...size, deviceScaleFactor: 1 });
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  await page.goto(base + (query ? "?" + query : ""), { waitUntil: "load" });
  return { page, errors };
}

// Plays a script in a fresh page and answers the state dump.
async function playScript(script, shot) {
  const { page, errors } = await openPage("script=" + encodeURIComponent(JSON.stringify(script)));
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
  return { ...page_, errors };
}

try {
  // The page as a player opens it: the time from navigation to the first frame of the
  // main screen, then a look at it.
  {
    const { page, errors } = await openPage("");
    await waitFor(page, () => window.inkway.state === "running" || window.inkway.state === "failed", TIMEOUT, 50);
    const info = await page.evaluate(() => ({ state: window.inkway.state, error: window.inkway.error,
                                              first: window.inkway.firstFrameMs, scenes: window.Module.inkwayScenes }));
    check(info.state === "running", "the page starts the game: " + (info.error || info.state));
    console.log(`web: first interactive frame ${Math.round(info.first)} ms after the page began loading` +
                ` (scenes: ${JSON.stringify(info.scenes)})`);
    await new Promise((ok) => setTimeout(ok, 1500));
    await page.screenshot({ path: path.join(shots, "main.png") });
    const texts = await page.evaluate(() => document.getElementById("cover").className);
    check(texts.includes("gone"), "the loading cover is gone once the game draws");
    check(errors.length === 0, "no page errors: " + errors.join(" | "));
    await page.close();
  }

  const reference = JSON.parse(fs.readFileSync(new URL("../../assets/maps/map1.solution.json", import.meta.url)));
  // The first level from a fresh start: tap to play, the reference stroke, the tap meter,
  // the win panel, no thanks (the browser reports itself online, so no probe is asked).
  const won = await playScript({
    probe: base + "probe",
    steps: [{ frames: 5 }, { press: "OnClick_TapToFight" }, { wait: 1 }, reference,
            { until: "tapScreen", timeout: 20 }, { taps: 80, every: 3 },
            { until: "winPanel", timeout: 30 }, { press: "OnClick_NoThanks" }, { frames: 30 }],
  }, "won.png");
  check(won.state === "done" && won.dump && !won.dump.error, "the scripted run finished: " + (won.error || (won.dump && won.dump.error) || ""));
  const ud = (won.dump && won.dump.userData) || {};
  check(ud.CurrentLevel === 1, "the first level was won and the level advanced: " + ud.CurrentLevel);
  check(ud.Gold === 100, "the win paid 100 gold: " + ud.Gold);
  check(won.dump && won.dump.texts && won.dump.texts.includes("LEVEL 2"), "the next scene shows LEVEL 2");

  // A reload of the page reads the record back from the browser's storage.
  const again = await playScript({ steps: [{ frames: 5 }] });
  const ud2 = (again.dump && again.dump.userData) || {};
  check(ud2.CurrentLevel === 1 && ud2.Gold === 100,
        `the record survives a reload: level ${ud2.CurrentLevel}, gold ${ud2.Gold}`);

  // Play in progress on the second level: the stroke drawn, the character on its way.
  const level2 = JSON.parse(fs.readFileSync(new URL("../../assets/maps/map2.solution.json", import.meta.url)));
  const playing = await playScript({
    steps: [{ frames: 5 }, { press: "OnClick_TapToFight" }, { wait: 1 }, level2, { wait: 1.5 }],
  }, "play.png");
  check(playing.state === "done" && playing.dump && !playing.dump.error,
        "a run on the second level plays in the page: " + (playing.error || (playing.dump && playing.dump.error) || ""));

  // What a player downloads, compressed as a server would send it.
  let total = 0;
  for (const f of ["index.html", "inkway.js", "inkway.wasm", "inkway.data"]) {
    const bytes = fs.readFileSync(path.join(outDir, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    total += gz;
    console.log(`web: ${f.padEnd(12)} ${String(bytes.length).padStart(9)} bytes, ${String(gz).padStart(9)} gzipped`);
  }
  console.log(`web: page total ${total} bytes gzipped; screenshots in ${shots}`);
} catch (e) {
  check(false, "the browser test ran: " + (e && e.stack ? e.stack : e));
} finally {
  await browser.close();
  server.close();
}
console.log(`web: ${passes} passed, ${failures} failed`);
process.exit(failures ? 1 : 0);
