// What the browser test and the measurements share: a static server for the built page on
// 127.0.0.1, Debian's Chromium started headless through puppeteer-core, and the game's log
// lines as they reach the page's console.

import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

// Serves `root` on a free port of 127.0.0.1; resolves to { url, close }.
export function serve(root) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.resolve(base, '.' + (name.endsWith('/') ? name + 'index.html' : name));
    if (!file.startsWith(base + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  })));
}

// The Chromium to drive: $CHROMIUM, else the first one on PATH, else Debian's.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      const found = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (found) return found;
    } catch { /* not on PATH */ }
  }
  return '/usr/lib/chromium/chromium';
}

// Headless Chromium in a fresh profile folder (removed by close()), with WebGL on
// SwiftShader where there is no GPU, and no calls home.
export async function launch({ profile, width = 1280, height = 720 } = {}) {
  const dir = profile || fs.mkdtempSync('/tmp/busway-chromium-');
  const args = [
    '--headless=new', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist', '--autoplay-policy=no-user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    `--window-size=${width},${height}`,
  ];
  // Chromium's sandbox will not start as root; users of the game are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(), headless: true, userDataDir: dir, args,
    defaultViewport: null, protocolTimeout: 300000,
  });
  return {
    browser,
    profile: dir,
    close: async ({ keepProfile = false } = {}) => {
      await browser.close();
      if (!keepProfile && !profile) fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Opens `url` in a new tab of the size given, as a phone would show it (touch, landscape).
// Returns { page, log, waitForLog }: log holds every console line so far.
export async function openGame(browser, url, { width = 1280, height = 720, scale = 1 } = {}) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: { width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true, isLandscape: width > height },
    userAgent: await browser.userAgent(),
  });
  const log = [];
  const waiters = [];
  page.on('console', (msg) => {
    const text = msg.text();
    log.push(text);
    if (process.env.BUSWAY_WEB_VERBOSE) console.log('  page: ' + text);
    for (const w of waiters.slice()) {
      if (w.match(text)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(text); }
    }
  });
  page.on('pageerror', (err) => log.push('pageerror: ' + err.message));
  // Resolves with the first log line (from now, or already seen since `from`) that `match`
  // accepts; rejects after `timeout` ms, naming what it waited for.
  const waitForLog = (match, { timeout = 60000, from = log.length, what = String(match) } = {}) => {
    const test = typeof match === 'function' ? match : (t) => (match instanceof RegExp ? match.test(t) : t.includes(match));
    const seen = log.slice(from).find(test);
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { match: test, resolve };
      waiters.push(w);
      setTimeout(() => {
        const i = waiters.indexOf(w);
        if (i >= 0) { waiters.splice(i, 1); reject(new Error(`no log line ${what} within ${timeout / 1000} s; the last lines:\n  ` + log.slice(-15).join('\n  '))); }
      }, timeout);
    });
  };
  await page.goto(url, { waitUntil: 'load' });
  return { page, log, waitForLog };
}
