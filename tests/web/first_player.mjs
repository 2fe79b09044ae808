// A first-time player's road through the web version, in headless Chromium on a phone's
// screen (360 x 640 CSS pixels, touch only), read from the game's log lines, which reach the
// browser's console (tests/web/README.md lists them).
//
// The road runs twice over the same profile, so its IndexedDB carries the save across:
//  1. At a phone's 3 device pixels per CSS pixel (1080 x 1920): the first screen appears,
//     the privacy policy is accepted with a tap on its button, the coin is flipped and the
//     result shows, with a picture of each step. Software rendering draws one to three
//     frames a second at that size, and the swipe manager reads the finger frame by frame
//     over its last 0.4 s, so a swipe falls between two frames and is refused; after two
//     refused swipes the coin is flipped with the Space key, which launches it the same way.
//     figures.txt says which did it.
//  2. At 1 device pixel per CSS pixel, where the same renderer draws ten or more frames a
//     second: the page is opened again and still holds the count without asking for the
//     policy, a swipe up flips the coin and the result shows (a swipe is a must here), and
//     after a reload the count includes that flip.
//
//   node first_player.mjs SITE_DIR OUT_DIR
//
// Pictures go to OUT_DIR: first_screen.png, policy.png, before_flip.png, in_flight.png,
// after_flip.png (phone size); swipe_before.png, swipe_launched.png, swipe_after.png and
// after_reload.png (the second part); the measured figures to figures.txt.
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { changedShare, colourCount, decodePng } from './png.mjs';
import { Console, serve, closeBrowser } from './page_console.mjs';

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

// The page's frame rate over the next `ms` milliseconds (from its animation frames): the
// frames drawn in that time over its length, so that a rate below one frame in the time
// still shows (as 0.7 for one frame in 1.5 s, not as nothing).
async function framesPerSecond(page, ms) {
  const start = await page.evaluate(() => performance.now());
  await sleep(ms);
  return page.evaluate((from) => {
    const now = performance.now();
    return (window.__frames.filter((t) => t > from).length * 1000) / (now - from);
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

// Flips the coin at the phone's size: a swipe if the frame rate lets one through, else the
// Space key. Resolves with how it was flipped.
async function flipAtPhoneSize(page, log) {
  const refusals = [];
  for (let attempt = 1; attempt <= 2; ++attempt) {
    const outcome = await swipeOutcome(page, log);
    if (outcome === null) return `a swipe (after ${refusals.length} refused)`;
    step(`phone size: swipe ${attempt} refused: ${outcome}`);
    refusals.push(outcome);
    await sleep(1000);
  }
  const at = log.mark();
  await page.keyboard.down('Space');
  await newFrames(page, 2);  // the key is read once a frame: it stays down over a whole one
  await page.keyboard.up('Space');
  await log.wait(LINES.launched, 'flip launched by the Space key', 60, at);
  return `the Space key (two swipes refused: ${refusals.join('; ')})`;
}

// One swipe up: null when the coin was launched, else the game's reason for refusing it.
async function swipeOutcome(page, log) {
  const at = log.mark();
  await swipeUp(page);
  return Promise.race([
    log.wait(LINES.launched, 'flip launched', 30, at).then(() => null),
    log.wait(LINES.refused, 'swipe refused', 30, at).then((m) => m[1]).catch(() => new Promise(() => {})),
  ]);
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
  const address = `${url}${query ? `?${query}` : ''}`;
  step(`serving ${siteDir} on ${url}`);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(outDir, 'profile'),
    protocolTimeout: 300000,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
  let log;
  const figures = [];
  const figure = (line) => { figures.push(line); step(line); };
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(120000);
    const phone = { width: 360, height: 640, isMobile: true, hasTouch: true };
    await page.setViewport({ ...phone, deviceScaleFactor: pixelRatio });
    log = new Console(page);
    // Every animation frame the page gets is stamped, for the frame rates below.
    await page.evaluateOnNewDocument(() => {
      window.__frames = [];
      const tick = (t) => { window.__frames.push(t); requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
    });

    // 1. A first-time player at a phone's size.
    const phoneSize = `${360 * pixelRatio} x ${640 * pixelRatio}`;
    // In slow motion: at a frame or two a second the whole flight would otherwise fall
    // between two pictures.
    await page.goto(`${address}${query ? "&" : "?"}clock-rate=0.25`, { waitUntil: 'load', timeout: 120000 });
    step('page loaded (game clock at a quarter of real time)');
    await log.wait(LINES.firstScreen, 'first screen', 120);
    step('first screen');
    drew(await shot(page, 'first_screen.png'), 'the first screen');
    await log.wait(LINES.policyShown, 'policy shown', 90);
    await sleep(1500);  // the window's opening animation
    await newFrames(page, 2);
    drew(await shot(page, 'policy.png'), 'the privacy policy');
    let mark = log.mark();
    await page.touchscreen.tap(ACCEPT.x, ACCEPT.y);
    const ready = await log.wait(LINES.sceneReady, 'policy accepted, scene ready', 90, mark);
    if (Number(ready[1]) !== 0) throw new Error(`a first-time player starts with ${ready[1]} flips`);
    step('policy accepted with a tap; the coin is ready');

    figure(`${phoneSize}: frames per second at rest: ${(await framesPerSecond(page, 3000)).toFixed(1)}`);
    const before = await shot(page, 'before_flip.png');
    drew(before, 'before the flip');
    mark = log.mark();
    const how = await flipAtPhoneSize(page, log);
    figure(`${phoneSize}: flipped by ${how}`);
    await newFrames(page, 1);  // the frame after the launch
    const inFlight = await shot(page, 'in_flight.png');
    // The thrown coin moves across the view: a still picture means nothing was drawn anew.
    if (changedShare(before, inFlight) < 0.002) throw new Error('the picture in flight is the one before the flip');
    figure(`${phoneSize}: frames per second in flight: ${(await framesPerSecond(page, 3000)).toFixed(1)}`);
    const result = await log.wait(LINES.result, 'result shown', 120, mark);
    const flips = Number(result[2]);
    step(`the flip showed ${result[1]}, ${flips} flip(s) counted`);
    if (flips !== 1) throw new Error(`a first player's first flip counted as ${flips}`);
    await sleep(1000);
    await newFrames(page, 2);
    const after = await shot(page, 'after_flip.png');
    if (changedShare(before, after) < 0.001) throw new Error('the picture after the flip shows no result');
    // The save is written just before the result shows and then copied to IndexedDB; at a
    // good frame rate the copy can finish before the result line.
    await log.wait(LINES.saved, 'save copied to IndexedDB', 60, mark);
    // The line may be an earlier copy's: leave only once no copy is running or waiting.
    await page.waitForFunction(() => window.Module && Module.tossmereStorageIdle && Module.tossmereStorageIdle(),
      { timeout: 60000, polling: 200 });
    figure(`${phoneSize}: memory at rest: ${await memoryAtRest(page)}`);

    // 2. The same player again, at a size software rendering draws fast enough for a swipe.
    await page.setViewport({ ...phone, deviceScaleFactor: 1 });
    mark = log.mark();
    await page.goto(address, { waitUntil: 'load', timeout: 120000 });
    const reopened = await log.wait(LINES.sceneReady, 'scene ready when opened again', 120, mark);
    if (Number(reopened[1]) !== flips) throw new Error(`opened again, the count is ${reopened[1]}, not ${flips}`);
    if (log.lines.slice(mark).some((l) => LINES.policyShown.test(l))) {
      throw new Error('opened again, the privacy policy asks again');
    }
    step(`opened again at 360 x 640: the count is still ${flips}, no policy asked`);
    await sleep(1000);
    figure(`360 x 640: frames per second at rest: ${(await framesPerSecond(page, 3000)).toFixed(1)}`);
    const swipeBefore = await shot(page, 'swipe_before.png');
    drew(swipeBefore, 'before the swipe');
    mark = log.mark();
    // A player whose swipe is refused swipes again (on a loaded machine the frame rate here
    // can drop below ten); five refusals in a row fail the test.
    const refusals = [];
    for (;;) {
      const outcome = await swipeOutcome(page, log);
      if (outcome === null) break;
      refusals.push(outcome);
      step(`360 x 640: swipe ${refusals.length} refused: ${outcome}`);
      if (refusals.length === 5) throw new Error(`five swipes refused at 360 x 640: ${refusals.join('; ')}`);
      await sleep(1000);
    }
    figure(`360 x 640: a swipe flipped the coin (${refusals.length} refused before it)`);
    await newFrames(page, 1);
    const swipeFlight = await shot(page, 'swipe_launched.png');
    if (changedShare(swipeBefore, swipeFlight) < 0.002) throw new Error('after the swipe the picture did not change');
    figure(`360 x 640: frames per second in flight: ${(await framesPerSecond(page, 1500)).toFixed(1)}`);
    const second = await log.wait(LINES.result, 'result of the swipe shown', 120, mark);
    if (Number(second[2]) !== flips + 1) throw new Error(`the swiped flip counted as ${second[2]}, not ${flips + 1}`);
    step(`the swipe showed ${second[1]}, ${second[2]} flips counted`);
    await sleep(1000);
    await newFrames(page, 2);
    drew(await shot(page, 'swipe_after.png'), 'after the swipe');
    await log.wait(LINES.saved, 'save copied to IndexedDB', 60, mark);
    // The line may be an earlier copy's: leave only once no copy is running or waiting.
    await page.waitForFunction(() => window.Module && Module.tossmereStorageIdle && Module.tossmereStorageIdle(),
      { timeout: 60000, polling: 200 });
    figure(`360 x 640: memory at rest: ${await memoryAtRest(page)}`);

    mark = log.mark();
    await page.reload({ waitUntil: 'load', timeout: 120000 });
    await log.wait(LINES.firstScreen, 'first screen after reload', 120, mark);
    const loaded = await log.wait(LINES.sceneReady, 'scene ready after reload', 120, mark);
    if (Number(loaded[1]) !== flips + 1) throw new Error(`after a reload the count is ${loaded[1]}, not ${flips + 1}`);
    if (log.lines.slice(mark).some((l) => LINES.policyShown.test(l))) {
      throw new Error('after a reload the privacy policy asks again');
    }
    await sleep(1000);
    await newFrames(page, 2);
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
    writeFileSync(path.join(outDir, 'figures.txt'), `${figures.join('\n')}\n`);
    await closeBrowser(browser, server);
  }
}

await main();
// Nothing the test started may keep node alive (a timer of a wait that lost its race).
process.exit(process.exitCode ?? 0);
