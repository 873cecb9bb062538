// The web build's figures, in headless Chromium (WebGL 2 on SwiftShader where there is no GPU):
//  - frames per second of the busiest level (challenge 10) while the autopilot drives it,
//    at 1280x720 and 2400x1080, without the display's pace (frame after frame) and with
//    the scene always drawn at full size;
//  - the download (each file gzipped, as a web server sends it);
//  - the time from loading the page to the main menu, consent already given.
//
//   node tools/web/measure.mjs build/web/site [--seconds S] [--rounds N]
// Each size plays S seconds (20) after a warm-up, N rounds (3); medians are printed.

import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve, launch, openGame } from './browser.mjs';

const args = process.argv.slice(2);
const site = args.find((a) => !a.startsWith('--') && !/^\d/.test(a)) || 'build/web/site';
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? Number(args[i + 1]) : fallback;
};
const seconds = option('--seconds', 20);
const rounds = option('--rounds', 3);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function aim(page, widget, timeout = 60000) {
  const until = Date.now() + timeout;
  while (Date.now() < until) {
    const a = await page.evaluate((w) => (window.Module && Module.calledRun ? Module.ccall('busway_aim', 'string', ['string'], [w]) : ''), widget);
    const m = /^(-?[\d.]+) (-?[\d.]+)$/.exec(a);
    if (m) return { x: Number(m[1]), y: Number(m[2]) };
    await sleep(50);
  }
  throw new Error(`${widget} never came up`);
}

async function touch(page, at) {
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
  await sleep(60);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

const downloadSizes = () => {
  const rows = [];
  for (const name of fs.readdirSync(site).sort()) {
    const data = fs.readFileSync(path.join(site, name));
    rows.push({ name, bytes: data.length, gzipped: zlib.gzipSync(data, { level: 9 }).length });
  }
  return rows;
};

const server = await serve(site);
const chromium = await launch({ width: 2400, height: 1080 });
try {
  // The consent, once, in this profile: the measured runs then start straight in.
  {
    const { page } = await openGame(chromium.browser, server.url);
    await touch(page, await aim(page, '/Adsmanager/GDPRDialoge/Agree'));
    await aim(page, '/Canvas/Play', 60000);
    await page.evaluate(() => new Promise((done) => { Module.onDataSaved = done; Module._busway_save(); setTimeout(done, 3000); }));
    const toMenu = [];
    for (let i = 0; i < rounds; i++) {
      const t0 = Date.now();
      await page.reload({ waitUntil: 'load' });
      await aim(page, '/Canvas/Play', 90000);
      toMenu.push(Date.now() - t0);
    }
    console.log(`page load to the main menu: median ${median(toMenu)} ms (${toMenu.join(', ')} ms)`);
    await page.close();
  }

  for (const [width, height] of [[1280, 720], [2400, 1080]]) {
    const fps = [];
    for (let round = 0; round < rounds; round++) {
      const { page, waitForLog } = await openGame(chromium.browser, server.url + '?play=2:10&autopilot=1&uncapped=1&fixed=1', { width, height });
      await waitForLog('autopilot: engaged', { timeout: 120000 });
      await sleep(3000);
      const f0 = await page.evaluate(() => Module._busway_frames());
      const t0 = await page.evaluate(() => performance.now());
      await sleep(seconds * 1000);
      const f1 = await page.evaluate(() => Module._busway_frames());
      const t1 = await page.evaluate(() => performance.now());
      const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      fps.push((f1 - f0) / ((t1 - t0) / 1000));
      if (round === 0) await page.screenshot({ path: `/tmp/busway-web-busiest-${width}x${height}.png` });
      await page.close();
      if (size[0] !== width || size[1] !== height) console.log(`  (the canvas drew ${size[0]}x${size[1]})`);
    }
    console.log(`busiest level, autopilot, ${width}x${height}: median ${median(fps).toFixed(1)} frames/s (${fps.map((f) => f.toFixed(1)).join(', ')})`);
  }

  const rows = downloadSizes();
  for (const r of rows) console.log(`  ${r.name}: ${(r.bytes / 1e6).toFixed(2)} MB, gzipped ${(r.gzipped / 1e6).toFixed(2)} MB`);
  const total = rows.reduce((a, r) => a + r.gzipped, 0);
  console.log(`download, gzipped: ${(total / 1e6).toFixed(2)} MB (${rows.reduce((a, r) => a + r.bytes, 0) / 1e6} MB as built)`);
} finally {
  await chromium.close();
  await server.close();
}
