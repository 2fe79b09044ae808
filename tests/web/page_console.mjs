// What the browser tests share: the site from a local server, and the page's console lines
// with a way to wait for one.
import { spawn } from 'node:child_process';

// The site from a local server on a free port (python's, bound to the loopback only).
export function serve(dir) {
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
export class Console {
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

// Ends a test's browser and local server. This Chromium can take most of a minute to close a
// headless profile, and the test is over by then: after 3 s it is killed.
export async function closeBrowser(browser, server) {
  const proc = browser.process();
  await Promise.race([browser.close(), new Promise((resolve) => setTimeout(resolve, 3000))]);
  if (proc && proc.exitCode === null) proc.kill('SIGKILL');
  server.kill();
}
