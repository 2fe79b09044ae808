// The web data folder survives a page whose IndexedDB copy never landed: its small files
// are also kept in localStorage, written at once, and taken back at the next start when
// IndexedDB's copy is older or missing.
//
// A first-time player at 360 x 640 (one device pixel per CSS pixel) opens the page; once the
// privacy policy shows, every IndexedDB write of the page is refused (as if the page were
// closed before the copy finished), and the policy is accepted with a tap. After a reload
// (the refusal gone with the old page), the game must start past the policy: the accepted
// policy came back from the page's own copy.
//
//   node web_storage_test.mjs SITE_DIR OUT_DIR
import { mkdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { Console, serve, closeBrowser } from './page_console.mjs';

const [siteDir, outDir] = process.argv.slice(2);
if (!siteDir || !outDir) {
  console.error('usage: node web_storage_test.mjs SITE_DIR OUT_DIR');
  process.exit(2);
}
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const query = process.env.TOSSMERE_WEB_QUERY ?? 'seed=7&quality=low';

const LINES = {
  policyShown: /tossmere: privacy policy window opened/,
  sceneReady: /tossmere: scene ready \(privacy policy accepted\)/,
  refused: /WebStorage: the data folder could not be saved to IndexedDB/,
  restored: /WebStorage: (\d+) file\(s\) restored from the page's last copy/,
  loaded: /WebStorage: data folder loaded from IndexedDB/,
};
// The policy's accept button, in CSS pixels of the 360 x 640 page (a third of the
// 1080 x 1920 reference screen, where it sits at (750, 708) from the bottom left).
const ACCEPT = { x: 750 / 3, y: (1920 - 708) / 3 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const started = Date.now();
const step = (what) => console.log(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${what}`);

async function main() {
  rmSync(outDir, { recursive: true, force: true });
  mkdirSync(outDir, { recursive: true });
  const { server, url } = await serve(siteDir);
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: path.join(outDir, 'profile'),
    protocolTimeout: 300000,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  let log;
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(120000);
    await page.setViewport({ width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
    log = new Console(page);
    await page.goto(`${url}?${query}`, { waitUntil: 'load', timeout: 120000 });
    await log.wait(LINES.policyShown, 'policy shown', 120);
    await sleep(1500);  // the window's opening animation
    step('the privacy policy shows');

    // From here on this page's IndexedDB writes fail, as a copy cut short by closing would
    // (a refused write ends the copy with an error; deletions are left alone).
    await page.evaluate(() => {
      const refuse = () => { throw new DOMException('refused by the test', 'AbortError'); };
      IDBObjectStore.prototype.put = refuse;
      IDBObjectStore.prototype.add = refuse;
    });
    let mark = log.mark();
    await page.touchscreen.tap(ACCEPT.x, ACCEPT.y);
    await log.wait(LINES.sceneReady, 'policy accepted, scene ready', 90, mark);
    // The acceptance was written, and its copy to IndexedDB failed.
    await log.wait(LINES.refused, 'IndexedDB copy refused', 60, mark);
    step('policy accepted; its copy to IndexedDB was refused');

    mark = log.mark();
    await page.reload({ waitUntil: 'load', timeout: 120000 });
    await log.wait(LINES.loaded, 'data folder loaded', 120, mark);
    const outcome = await Promise.race([
      log.wait(LINES.sceneReady, 'scene ready', 120, mark).then(() => 'ready'),
      log.wait(LINES.policyShown, 'policy shown', 120, mark).then(() => 'policy'),
    ]);
    if (outcome !== 'ready') throw new Error('after the reload the privacy policy was asked for again');
    const restored = log.lines.slice(mark).map((l) => l.match(LINES.restored)).find((m) => m);
    if (!restored) throw new Error("the game started past the policy, but no file came back from the page's copy");
    step(`after the reload the game started past the privacy policy; ${restored[1]} file(s) came back from the page's copy`);
    if (log.lines.some((l) => /pageerror|Aborted|RuntimeError/.test(l))) {
      throw new Error('the page reported an error');
    }
  } catch (err) {
    console.error(`FAILED: ${err.message}`);
    if (log) console.error(`the page's last lines:\n${log.tail(40)}`);
    process.exitCode = 1;
  } finally {
    await closeBrowser(browser, server);
  }
}

await main();
process.exit(process.exitCode ?? 0);
