// A first-time player's road through the web version, in headless Chromium on a phone's
// screen (360 x 640 CSS pixels at a device pixel ratio of 3: 1080 x 1920 device pixels,
// touch only): the first screen appears, the privacy policy is accepted with a tap on its
// button, a swipe up flips the coin and the result shows, and after a reload the count of
// flips is still there (it lives in IndexedDB).
//
// The game's state is read from its log lines, which reach the browser's console.
//
//   node first_player.mjs SITE_DIR OUT_DIR
//
// Pictures go to OUT_DIR: first_screen.png, policy.png, before_flip.png, in_flight.png,
// after_flip.png, after_reload.png.
import { spawn } from 'node:child_process';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { changedShare, colourCount, decodePng } from './png.mjs';

const [siteDir, outDir] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error('usage: node first_player.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// The game's options ride on the page's address (as on its command line): a fixed seed,
// and the low detail level, which software rendering draws at a usable rate.
const query = process.env.TOSSMERE_WEB_QUERY ?? 'seed=7&quality=low';
// A phone's 3 device pixels per CSS pixel (1080 x 1920); software rendering draws about two
// frames a second at that size, 1 gives it about twenty.
const pixelRatio = Number(process.env.TOSSMERE_WEB_DPR ?? 3);

// The log lines that mark each step of the road (the game writes them on every platform).
const LINES = {
  firstScreen: /tossmere: first screen drawn/,
  policyShown: /tossmere: privacy policy window opened/,
  // After the accept tap, and at every later start, with the count read from the save.
  sceneReady: /tossmere: scene ready \(privacy policy accepted\), flips (\d+)/,
  launched: /tossmere: flip launched/,
  result: /tossmere: result shown: (heads|tails), flips (\d+)/,
  saved: /WebStorage: data folder saved to IndexedDB/,
  refused: /SwipeManager: swipe not taken, (.*)/,
};

// Where the taps and the swipe go, in CSS pixels of the 360 x 640 page (a third of the
// 1080 x 1920 reference screen). The policy's accept button sits right of the window's
// centre near its bottom edge: (750, 708) from the bottom left of the reference screen.
const ACCEPT = { x: 750 / 3, y: (1920 - 708) / 3 };
// An ordinary swipe up: 320 reference pixels in 0.35 s from the lower middle.
const SWIPE = { x: 180, y: (1920 - 400) / 3, length: 320 / 3, seconds: 0.35 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const started = Date.now();
const step = (what) => console.log(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${what}`);

// The site from a local server on a free port (python's, bound to the loopback only).
function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', dir, '0'],
                         { stdio: ['ignore', 'pipe', 'pipe'] });
    let seen = '';
    const onData = (chunk) => {
      seen += chunk;
      const m = seen.match(/port (\d+)/);
      if (m) {
        server.stdout.off('data', onData);
        resolve({ server, url: `http://127.0.0.1:${m[1]}/` });
      }
    };
    server.stdout.on('data', onData);
    server.on('exit', (code) => reject(new Error(`the web server stopped (${code}): ${seen}`)));
    setTimeout(() => reject(new Error(`the web server did not start: ${seen}`)), 10000);
  });
}

// Every console line of the page, with a way to wait for the next one that matches.
class Console {
  constructor(page) {
    this.lines = [];
    this.waiters = [];
    page.on('console', (msg) => this.add(msg.text()));
    page.on('pageerror', (err) => this.add(`pageerror: ${err.message}`));
  }
  add(text) {
    this.lines.push(text);
    this.waiters = this.waiters.filter((w) => {
      if (this.lines.length > w.from && w.re.test(text)) {
        clearTimeout(w.timer);
        w.resolve(text.match(w.re));
        return false;
      }
      return true;
    });
  }
  mark() { return this.lines.length; }
  // Resolves with the match of the first line at or after `from` that matches `re`.
  wait(re, what, seconds, from = 0) {
    for (let i = from; i < this.lines.length; ++i) {
      const m = this.lines[i].match(re);
      if (m) return Promise.resolve(m);
    }
    return new Promise((resolve, reject) => {
      const w = { re, from, resolve };
      this.waiters.push(w);
      w.timer = setTimeout(() => {
        this.waiters = this.waiters.filter((x) => x !== w);
        reject(new Error(`no "${what}" line within ${seconds} s (${re})`));
      }, seconds * 1000);
    });
  }
  tail(n) { return this.lines.slice(-n).join('\n'); }
}

async function swipeUp(page) {
  const cdp = await page.createCDPSession();
  const steps = 12;
  const touch = (type, y) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: SWIPE.x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
  // Each event is sent at its own time on the finger's clock and not awaited one by one: a
  // round trip to the browser takes longer than the gap between two samples of a quick swipe.
  const sent = [touch('touchStart', SWIPE.y)];
  const t0 = Date.now();
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    const eased = t * t * (3 - 2 * t);  // slow start, fast middle, slow end, like a finger
    await sleep(Math.max(0, t0 + t * SWIPE.seconds * 1000 - Date.now()));
    sent.push(touch('touchMove', SWIPE.y - SWIPE.length * eased));
  }
  sent.push(touch('touchEnd', SWIPE.y - SWIPE.length));
  await Promise.all(sent);
  await cdp.detach();
}

// The page's frame rate over the next `ms` milliseconds (from its animation frames).
async function framesPerSecond(page, ms) {
  const start = await page.evaluate(() => performance.now());
  await sleep(ms);
  return page.evaluate((from) => {
    const f = window.__frames.filter((t) => t >= from);
    return f.length > 1 ? ((f.length - 1) * 1000) / (f[f.length - 1] - f[0]) : 0;
  }, start);
}

// Waits until the page has drawn `n` more animation frames.
async function newFrames(page, n) {
  await page.waitForFunction((count) => window.__frames.length >= count,
                             { timeout: 30000, polling: 100 },
                             (await page.evaluate(() => window.__frames.length)) + n);
}

// The JavaScript heap and the module's linear memory, in MB.
async function memoryAtRest(page) {
  const m = await page.metrics();
  const wasm = await page.evaluate(() => (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : 0));
  const mb = (b) => (b / 1048576).toFixed(1);
  return `JS heap ${mb(m.JSHeapUsedSize)} MB used of ${mb(m.JSHeapTotalSize)} MB, wasm memory ${mb(wasm)} MB`;
}

async function main() {
  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  // Each picture is kept in OUT_DIR and returned decoded, to check what the page drew.
  const shot = async (page, name) => decodePng(Buffer.from(await page.screenshot({ path: path.join(outDir, name) })));
  const drew = (image, what) => {
    if (colourCount(image) < 8) throw new Error(`${what}: the page shows a blank or one-colour picture`);
  };
  const { server, url } = await serve(siteDir);
  step(`serving ${siteDir} on ${url}`);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(outDir, 'profile'),
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
  let log;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: pixelRatio, isMobile: true, hasTouch: true });
    log = new Console(page);
    // Every animation frame the page gets is stamped, for the frame rates below.
    await page.evaluateOnNewDocument(() => {
      window.__frames = [];
      const tick = (t) => { window.__frames.push(t); requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });
    await page.goto(`${url}${query ? `?${query}` : ''}`, { waitUntil: 'load' });

    step('page loaded');
    await log.wait(LINES.firstScreen, 'first screen', 90);
    step('first screen');
    drew(await shot(page, 'first_screen.png'), 'the first screen');
    await log.wait(LINES.policyShown, 'policy shown', 60);
    await sleep(1500);  // the window's opening animation
    await shot(page, 'policy.png');
    let mark = log.mark();
    await page.touchscreen.tap(ACCEPT.x, ACCEPT.y);
    const ready = await log.wait(LINES.sceneReady, 'policy accepted, scene ready', 60, mark);
    if (Number(ready[1]) !== 0) throw new Error(`a first-time player starts with ${ready[1]} flips`);
    step('policy accepted with a tap; the coin is ready');

    const restFps = await framesPerSecond(page, 3000);
    const before = await shot(page, 'before_flip.png');
    drew(before, 'before the flip');
    // A swipe the game refuses (it says why) is swiped again, as a player would: software
    // rendering can draw so few frames a second that one swipe falls between them.
    mark = log.mark();
    for (let attempt = 1; ; ++attempt) {
      const swipeAt = log.mark();
      await swipeUp(page);
      const outcome = await Promise.race([
        log.wait(LINES.launched, 'flip launched', 20, swipeAt).then(() => null),
        log.wait(LINES.refused, 'swipe refused', 20, swipeAt).then((m) => m[1]).catch(() => new Promise(() => {})),
      ]);
      if (outcome === null) break;
      step(`swipe ${attempt} refused: ${outcome}`);
      if (attempt === 8) throw new Error(`eight swipes refused, the last: ${outcome}`);
      await sleep(1000);
    }
    step('flip launched');
    await newFrames(page, 1);  // the next frame: software rendering may draw only two a second
    const inFlight = await shot(page, 'in_flight.png');
    // The thrown coin moves across the view: a still picture means nothing was drawn anew.
    if (changedShare(before, inFlight) < 0.002) throw new Error('the picture in flight is the one before the flip');
    const flightFps = await framesPerSecond(page, 1500);
    const result = await log.wait(LINES.result, 'result shown', 60, mark);
    const flips = Number(result[2]);
    step(`the flip showed ${result[1]}, ${flips} flip(s) counted`);
    if (flips !== 1) throw new Error(`a first player's first flip counted as ${flips}`);
    await sleep(1000);
    await newFrames(page, 2);
    const after = await shot(page, 'after_flip.png');
    if (changedShare(before, after) < 0.001) throw new Error('the picture after the flip shows no result');
    // The save is written just before the result shows and then copied to IndexedDB; at a
    // good frame rate the copy can finish before the result line. The reload below checks
    // that it held the count.
    await log.wait(LINES.saved, 'save copied to IndexedDB', 30, mark);
    const memory = await memoryAtRest(page);
    const figures = [`frames per second at rest: ${restFps.toFixed(1)}`,
                     `frames per second in flight: ${flightFps.toFixed(1)}`,
                     `memory at rest: ${memory}`].join('\n');
    writeFileSync(path.join(outDir, 'figures.txt'), `${figures}\n`);
    step(`figures:\n${figures}`);

    mark = log.mark();
    await page.reload({ waitUntil: 'load' });
    await log.wait(LINES.firstScreen, 'first screen after reload', 120, mark);
    const loaded = await log.wait(LINES.sceneReady, 'scene ready after reload', 120, mark);
    if (Number(loaded[1]) !== flips) throw new Error(`after a reload the count is ${loaded[1]}, not ${flips}`);
    if (log.lines.slice(mark).some((l) => LINES.policyShown.test(l))) {
      throw new Error('after a reload the privacy policy asks again');
    }
    await sleep(1000);
    drew(await shot(page, 'after_reload.png'), 'after the reload');
    step(`after a reload the count is still ${loaded[1]}`);
    if (log.lines.some((l) => /pageerror|Aborted|RuntimeError/.test(l))) {
      throw new Error('the page reported an error');
    }
  } catch (err) {
    console.error(`FAILED: ${err.message}`);
    if (log) console.error(`the page's last lines:\n${log.tail(40)}`);
    process.exitCode = 1;
  } finally {
    // This Chromium can take most of a minute to close a headless profile; the test is over.
    const proc = browser.process();
    await Promise.race([browser.close(), sleep(3000)]);
    if (proc && proc.exitCode === null) proc.kill('SIGKILL');
    server.kill();
  }
}

await main();
// Nothing the test started may keep node alive (a timer of a wait that lost its race).
process.exit(process.exitCode ?? 0);
