// The web build's browser test: headless Chromium plays the first run with touch events
// only, as a player on a phone would. Fresh storage: the consent dialog, the welcome
// reward, the bus, mode and level menus, easy level 1 started and driven with the
// on-screen pedals and arrows, the browser's back button pausing it. A screenshot of the
// driving view must be a real picture. A reload then keeps the consent and the cash.
//
//   node tools/web/play_test.mjs build/web/site [--shots DIR] [--phone]
// --phone plays on a 20:9 phone's screen (800x360 page pixels at a pixel ratio of 3, so
// 2400x1080 drawn) instead of 1280x720.
//
// Every tap is a touch event of the page at the middle of the widget (busway_aim says where
// that is and that nothing covers it), which reaches the game as an SDL finger event.
// Exit code 0 when every step held; the figures (time to the menu) are printed.

import fs from 'node:fs';
import path from 'node:path';
import { serve, launch, openGame } from './browser.mjs';

const args = process.argv.slice(2);
const site = args.find((a) => !a.startsWith('--')) || 'build/web/site';
const shotsAt = args.indexOf('--shots');
const shots = shotsAt >= 0 ? args[shotsAt + 1] : fs.mkdtempSync('/tmp/busway-web-shots-');
fs.mkdirSync(shots, { recursive: true });
const screen = args.includes('--phone') ? { width: 800, height: 360, scale: 3 } : { width: 1280, height: 720, scale: 1 };
if (!fs.existsSync(path.join(site, 'busway.wasm'))) {
  console.error(`play_test: no web build in ${site} (run ./web --build)`);
  process.exit(2);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let step = 'starting';
let current = null; // the page being played, for a last screenshot when a step fails
const say = (text) => console.log('web test: ' + text);

// Fingers on the page's screen, by id; each touch event lists all that are down.
class Fingers {
  constructor(page) { this.page = page; this.down = new Map(); }
  async cdp() { return this.session || (this.session = await this.page.createCDPSession()); }
  async send(type) {
    const points = [...this.down.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 6, radiusY: 6, force: 1 }));
    await (await this.cdp()).send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }
  async put(id, x, y) { this.down.set(id, { x, y }); await this.send('touchStart'); }
  async move(id, x, y) { this.down.set(id, { x, y }); await this.send('touchMove'); }
  // Chromium ends the points missing from the list: the others stay down.
  async lift(id) {
    this.down.delete(id);
    await this.send(this.down.size ? 'touchMove' : 'touchEnd');
  }
}

// Calls into the game (exported functions of web_main.cpp).
const game = {
  aim: (page, widget) => page.evaluate((w) => Module.ccall('busway_aim', 'string', ['string'], [w]), widget),
  setting: (page, key, fallback = -1) =>
    page.evaluate((k, f) => Module.ccall('busway_setting_int', 'number', ['string', 'number'], [k, f]), key, fallback),
  frames: (page) => page.evaluate(() => Module._busway_frames()),
};

// Waits until `widget` can be touched; returns its middle. Fails after `timeout` ms with
// the last reason (not there, covered by...).
// With `fingers`, an interstitial ad that comes up meanwhile is closed, as a player would.
async function where(page, widget, timeout = 30000, fingers = null) {
  const until = Date.now() + timeout;
  let last = '';
  while (Date.now() < until) {
    last = await page.evaluate((w) => (window.Module && Module.calledRun ? Module.ccall('busway_aim', 'string', ['string'], [w]) : 'not started'), widget);
    const m = /^(-?[\d.]+) (-?[\d.]+)$/.exec(last);
    if (m) return { x: Number(m[1]), y: Number(m[2]) };
    if (fingers) {
      const close = /^(-?[\d.]+) (-?[\d.]+)$/.exec(await game.aim(page, '/Adsmanager/AdOverlay/FullScreenAd/Close'));
      if (close) {
        await fingers.put(1, Number(close[1]), Number(close[2]));
        await frames(page, 2);
        await fingers.lift(1);
        await frames(page, 2);
        continue;
      }
    }
    await sleep(100);
  }
  throw new Error(`${widget} cannot be touched after ${timeout / 1000} s: ${last}`);
}

// Waits until the game has drawn `count` more frames (a slow machine draws few a second).
async function frames(page, count) {
  const start = await game.frames(page);
  while ((await game.frames(page)) < start + count) await sleep(15);
}

// A tap with finger 1 at the middle of `widget`, once it can be touched: down for two
// frames, then up, and two frames for the game to answer.
async function tap(page, fingers, widget, timeout) {
  step = 'tap ' + widget;
  const at = await where(page, widget, timeout, fingers);
  await fingers.put(1, at.x, at.y);
  await frames(page, 2);
  await fingers.lift(1);
  await frames(page, 2);
}

// Taps `widget` until `next` can be touched (the screen it leads to), up to three taps; a
// tap the game did not answer is reported, as a player would notice it.
async function tapOn(page, fingers, widget, next, timeout = 30000) {
  for (let attempt = 1; ; attempt++) {
    await tap(page, fingers, widget);
    try {
      return await where(page, next, attempt < 3 ? timeout / 3 : timeout, fingers);
    } catch (err) {
      if (attempt >= 3 || !/^-?[\d.]+ /.test(await game.aim(page, widget))) throw err;
      say(`${widget} was tapped but ${next} did not come up: tapping it again`);
    }
  }
}

// Taps `widget` if it turns up within `timeout` ms (an ad that may or may not show).
async function tapIfShown(page, fingers, widget, timeout) {
  try {
    await tap(page, fingers, widget, timeout);
    return true;
  } catch {
    return false;
  }
}

// How much of a picture there is: distinct colours (4 bits a channel) and the spread of
// brightness, read from a PNG by the page itself.
async function pictureStats(page, png) {
  return page.evaluate(async (b64) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const data = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const colours = new Set();
    let sum = 0, sum2 = 0, n = 0;
    for (let i = 0; i < data.length; i += 4 * 7) {
      colours.add(((data[i] >> 4) << 8) | ((data[i + 1] >> 4) << 4) | (data[i + 2] >> 4));
      const l = 0.2126 * data[i] + 0.7152 * data[i + 1] + 0.0722 * data[i + 2];
      sum += l; sum2 += l * l; n++;
    }
    const mean = sum / n;
    return { width: bitmap.width, height: bitmap.height, colours: colours.size, spread: Math.sqrt(sum2 / n - mean * mean) };
  }, png);
}

async function screenshot(page, name) {
  const file = path.join(shots, name);
  const png = await page.screenshot({ encoding: 'base64' });
  fs.writeFileSync(file, Buffer.from(png, 'base64'));
  return { file, png };
}

async function firstRun(browser, url) {
  const t0 = Date.now();
  const { page, log, waitForLog } = await openGame(browser, url, screen);
  const fingers = new Fingers(page);
  current = { page, log };

  step = 'the page starts the game';
  await waitForLog(/render: window \d+x\d+ on .*WebGL/, { timeout: 90000, what: 'of the window opening on WebGL' });
  say(`the game draws on WebGL after ${Date.now() - t0} ms`);

  await where(page, '/Adsmanager/GDPRDialoge/Agree', 60000);
  await screenshot(page, '01-consent.png');
  await tap(page, fingers, '/Adsmanager/GDPRDialoge/Agree');
  step = 'consent stored';
  if ((await game.setting(page, 'GDPRPolicy')) !== 1) throw new Error('the consent was not stored');

  await tapIfShown(page, fingers, '/Canvas/RewardDialoge/Panel/Claim', 20000);
  await where(page, '/Canvas/Play', 30000);
  say(`main menu after ${Date.now() - t0} ms (first start, with the consent dialog)`);
  await screenshot(page, '02-main-menu.png');
  const cash = await game.setting(page, 'cash');

  await tapOn(page, fingers, '/Canvas/Play', '/Canvas/Next');       // main menu
  await screenshot(page, '03-bus-selection.png');
  await tapOn(page, fingers, '/Canvas/Play', '/Canvas/EasyMode');   // bus selection: the city bus
  await tap(page, fingers, '/Canvas/EasyMode');                     // mode selection
  await screenshot(page, '04-mode-selection.png');
  await tapOn(page, fingers, '/Canvas/Play', '/Canvas/Levels/Level1', 120000);
  await tap(page, fingers, '/Canvas/Levels/Level1');
  await screenshot(page, '05-level-selection.png');
  await tap(page, fingers, '/Canvas/Start');

  await tap(page, fingers, '/Canvas/ObjectiveDialoge/Panel/Ok', 120000);
  await tap(page, fingers, '/Canvas/ControlDialoge/Panel/Buttons', 30000);

  // Drive: the throttle pedal held by one finger, the left arrow (towards the road's
  // middle) tapped by another.
  step = 'drive with the pedal';
  const race = await where(page, '/Canvas/VehicleUiControls/Race');
  const from = log.length;
  await fingers.put(1, race.x, race.y);
  await waitForLog('vehicle: Bus reached 10 km/h', { timeout: 60000, from });
  step = 'steer with the left arrow';
  const left = await where(page, '/Canvas/VehicleUiControls/Left');
  await fingers.put(2, left.x, left.y);
  await waitForLog(/steer angle = -[1-9]/, { timeout: 10000, from });
  await sleep(250);
  await fingers.lift(2);
  await waitForLog('vehicle: Bus reached 20 km/h', { timeout: 60000, from });
  const drive = await screenshot(page, '06-driving.png');
  await fingers.lift(1);

  step = 'the driving view is a picture';
  const stats = await pictureStats(page, drive.png);
  say(`driving view ${stats.width}x${stats.height}: ${stats.colours} colours, brightness spread ${stats.spread.toFixed(1)}`);
  if (stats.colours < 150 || stats.spread < 12)
    throw new Error(`the driving view (${drive.file}) looks empty: ${stats.colours} colours, spread ${stats.spread.toFixed(1)}`);

  // The browser's back button is the game's back key: the level pauses.
  step = 'the back button pauses';
  await page.evaluate(() => history.back());
  // Pausing may show an interstitial ad over the dialog (the sandbox network's).
  await tapIfShown(page, fingers, '/Adsmanager/AdOverlay/FullScreenAd/Close', 8000);
  await where(page, '/Canvas/PauseDialoge/Panel/Resume', 10000);
  await screenshot(page, '07-paused.png');
  await tap(page, fingers, '/Canvas/PauseDialoge/Panel/Resume');

  // The page going to the background pauses too (as a phone's home button does).
  step = 'a hidden page pauses';
  const cdp = await fingers.cdp();
  await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false }).catch(() => {});
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitForLog('app: to the background', { timeout: 5000, from });
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitForLog('app: back in the foreground', { timeout: 5000, from });
  await tapIfShown(page, fingers, '/Adsmanager/AdOverlay/FullScreenAd/Close', 5000);
  await where(page, '/Canvas/PauseDialoge/Panel/Resume', 10000);

  for (const line of log) if (/\[error\]|pageerror/.test(line)) say('logged: ' + line);
  return { page, cash };
}

async function reloadKeeps(page, cash) {
  step = 'reload';
  // Let the last writes reach IndexedDB before the page goes.
  await page.evaluate(() => new Promise((done) => {
    Module.onDataSaved = done;
    Module._busway_save();
    setTimeout(done, 3000);
  }));
  const t0 = Date.now();
  await page.reload({ waitUntil: 'load' });
  const fingers = new Fingers(page);
  await where(page, '/Canvas/Play', 90000);
  const toMenu = Date.now() - t0;
  say(`main menu ${toMenu} ms after the reload (consent kept)`);
  step = 'the reload kept the consent and the cash';
  const consent = await game.setting(page, 'GDPRPolicy');
  const cashAfter = await game.setting(page, 'cash');
  if (consent !== 1) throw new Error(`the consent was lost on reload (GDPRPolicy ${consent})`);
  if (cashAfter !== cash) throw new Error(`the cash changed on reload: ${cash} before, ${cashAfter} after`);
  const gdpr = await page.evaluate(() => Module.ccall('busway_aim', 'string', ['string'], ['/Adsmanager/GDPRDialoge/Agree']));
  if (!gdpr.startsWith('not there')) throw new Error('the consent dialog came back after the reload');
  await screenshot(page, '08-after-reload.png');
  say(`reload kept the consent and ${cashAfter} cash`);
  void fingers;
  return toMenu;
}

// A store that is not a store (a damaged save): the game moves it aside, says so, and
// starts from its defaults, so the consent is asked again.
async function damagedStore(page) {
  step = 'a damaged store';
  await page.evaluate(() => new Promise((done) => {
    FS.writeFile('/data/settings.db', 'not a store '.repeat(400));
    try { FS.unlink('/data/settings.db-wal'); } catch { /* not there */ }
    FS.syncfs(false, () => done());
  }));
  const lines = [];
  const listen = (msg) => lines.push(msg.text());
  page.on('console', listen);
  await page.reload({ waitUntil: 'load' });
  await where(page, '/Adsmanager/GDPRDialoge/Agree', 90000);
  page.off('console', listen);
  const report = lines.find((l) => /settings: .* is damaged .*moved it to/.test(l));
  if (!report) throw new Error('no log line said the damaged store was moved aside');
  const kept = await page.evaluate(() => FS.readdir('/data').filter((n) => n.startsWith('settings.db.damaged-')));
  if (!kept.length) throw new Error('the damaged store was not kept beside the new one');
  say(`a damaged store was moved aside (${kept[0]}) and the game started from its defaults`);
}

const server = await serve(site);
const chromium = await launch({ width: screen.width * screen.scale, height: screen.height * screen.scale });
let failed = false;
try {
  const { page, cash } = await firstRun(chromium.browser, server.url);
  await reloadKeeps(page, cash);
  await damagedStore(page);
  say(`passed; screenshots in ${shots}`);
} catch (err) {
  failed = true;
  console.error(`web test: FAILED at "${step}": ${err.message}`);
  if (current) {
    await screenshot(current.page, 'failed.png').catch(() => {});
    fs.writeFileSync(path.join(shots, 'console.log'), current.log.join('\n') + '\n');
  }
  console.error(`web test: screenshots so far in ${shots}`);
} finally {
  await chromium.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
