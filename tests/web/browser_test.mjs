// The page in a real browser (Debian's headless Chromium, driven through playwright-core): a phone-
// sized page with touch plays the tutorial's first move with a finger, reaches the win screen, and
// after a reload finds its saved record again; both pictures are compared with the native headless
// pictures of the same states. Also: the sound without an AudioWorklet, and the move on a canvas of
// another shape at twice the pixels with a second finger down.
//
// MERGELINE_PAGE     the built page (build/web/page)
// MERGELINE_NATIVE   the native executable that draws the reference pictures
// MERGELINE_CHROMIUM the browser (/usr/bin/chromium)
// MERGELINE_OUT      where the pictures and the timings are written (build/web/test)
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {tmpdir} from 'node:os';
import {drag, launchBrowser, servePage} from './page_tools.mjs';

const here = new URL('.', import.meta.url).pathname;
const root = resolve(here, '../..');
const pageDir = resolve(process.env.MERGELINE_PAGE || join(root, 'build/web/page'));
const native = resolve(process.env.MERGELINE_NATIVE || join(root, 'build/dev/mergeline'));
const browserPath = process.env.MERGELINE_CHROMIUM || '/usr/bin/chromium';
const out = resolve(process.env.MERGELINE_OUT || join(root, 'build/web/test'));

// The page's size in CSS pixels at one device pixel each: the native pictures' default size.
const kWidth = 540;
const kHeight = 960;
const kSeed = 1;
// The tutorial's first move: the piece at the top of the second column down to its bottom. Cells
// are 96 pixels apart on the 5 x 5 tutorial board at this size (the native script counts cells).
const kFrom = {x: 174, y: 192};
const kTo = {x: 174, y: 576};
const kMoveScript = 'settle\ndrag 1 4 1 0\nsettle\nwait 3\n';
// Per pixel, a channel difference above this counts as a different pixel; the pictures may differ in
// that many of their pixels (anti-aliased edges, the fonts' hinting, the hand in mid-swing).
const kChannelTolerance = 48;
const kDifferentPixels = 0.04;

let server;
let address;
let browser;
const timings = {};

// The native picture of a scripted run in a data directory of its own.
function nativePicture(name, dataDir, args) {
  const picture = join(out, name + '-native.png');
  execFileSync(native, ['--headless', '--data-dir', dataDir, '--seed', String(kSeed), ...args,
                        '--screenshot', picture], {stdio: ['ignore', 'ignore', 'inherit']});
  return picture;
}

// Share of pixels that differ by more than the tolerance in any channel, worked out by the browser
// itself from the two PNG files.
async function difference(context, a, b) {
  const page = await context.newPage();
  const share = await page.evaluate(async ([first, second, tolerance]) => {
    const load = (data) => new Promise((done, fail) => {
      const image = new Image();
      image.onload = () => done(image);
      image.onerror = fail;
      image.src = 'data:image/png;base64,' + data;
    });
    const pixels = (image) => {
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height).data;
    };
    const [x, y] = [await load(first), await load(second)];
    if (x.width !== y.width || x.height !== y.height) return 1;
    const [p, q] = [pixels(x), pixels(y)];
    let different = 0;
    for (let i = 0; i < p.length; i += 4) {
      if (Math.abs(p[i] - q[i]) > tolerance || Math.abs(p[i + 1] - q[i + 1]) > tolerance ||
          Math.abs(p[i + 2] - q[i + 2]) > tolerance)
        ++different;
    }
    return different / (p.length / 4);
  }, [readFileSync(a).toString('base64'), readFileSync(b).toString('base64'), kChannelTolerance]);
  await page.close();
  return share;
}

async function openPage(context) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.goto(address + '?seed=' + kSeed);
  await page.waitForFunction(() => globalThis.mergelineWeb && mergelineWeb.framesShown > 0,
                             null, {timeout: 20000});
  return {page, problems};
}

// The save file as the program's files hold it (Base64 around the record's JSON); null when missing.
async function savedRecord(page) {
  return page.evaluate(() => {
    const FS = mergelineWeb.module.FS;
    if (!FS.analyzePath('/data/vexpp').exists) return null;
    return JSON.parse(atob(FS.readFile('/data/vexpp', {encoding: 'utf8'})));
  });
}

// The save file as the browser's database holds it (Emscripten's IDBFS: one database per mounted
// directory, one entry per path), once the copy under way is done; null when it is not there.
async function databaseRecord(page) {
  await page.waitForFunction(() => {
    const storage = mergelineWeb.module.mergelineStorage;
    return storage && storage.mounted && !storage.busy && !storage.again;
  }, null, {timeout: 10000});
  return page.evaluate(() => new Promise((done, fail) => {
    const open = indexedDB.open('/data');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const read = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/vexpp');
      read.onerror = () => fail(read.error);
      read.onsuccess = () => {
        open.result.close();
        const entry = read.result;
        done(entry && entry.contents ? JSON.parse(atob(new TextDecoder().decode(entry.contents))) : null);
      };
    };
  }));
}

async function canvasPicture(page, name) {
  const file = join(out, name + '-browser.png');
  await page.locator('#game').screenshot({path: file});
  return file;
}

// What a phone's browser does when another app comes to the front; answers once the page's copy of
// its files into the browser's database is done.
async function toTheBackground(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForFunction(() => {
    const storage = mergelineWeb.module.mergelineStorage;
    return storage && storage.mounted && !storage.busy && !storage.again;
  }, null, {timeout: 10000});
}

before(async () => {
  assert.ok(existsSync(join(pageDir, 'index.html')), 'the page is built (scripts/web build): ' + pageDir);
  assert.ok(existsSync(native), 'the native executable is built: ' + native);
  mkdirSync(out, {recursive: true});
  server = await servePage(pageDir);
  address = server.address;
  browser = await launchBrowser(browserPath);
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
  writeFileSync(join(out, 'timings.json'), JSON.stringify(timings, null, 2) + '\n');
  console.log('browser timings: ' + JSON.stringify(timings));
});

test('a finger plays the first tutorial move, wins, and the record is there after a reload', async () => {
  const nativeData = mkdtempSync(join(tmpdir(), 'mergeline-native-'));
  const scriptFile = join(nativeData, 'move.txt');
  writeFileSync(scriptFile, kMoveScript);
  const nativeDir = join(nativeData, 'data');
  mkdirSync(nativeDir);
  const nativeWin = nativePicture('win', nativeDir, ['--script', scriptFile]);
  const nativeRestored = nativePicture('restored', nativeDir, ['--frames', '120']);
  rmSync(nativeData, {recursive: true, force: true});

  const context = await browser.newContext({
    viewport: {width: kWidth, height: kHeight}, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  try {
    let {page, problems} = await openPage(context);
    timings.firstFrameMs = await page.evaluate(() => mergelineWeb.firstFrameMs);
    // The board drops in and the tutorial's hand starts its demonstration.
    await page.waitForTimeout(2500);
    await drag(page, kFrom, kTo, 24);
    // The merge, the refill and the win screen's entrance.
    await page.waitForTimeout(4000);
    // The touch started the sound, and the mixer feeds it.
    const sound = await page.evaluate(() => ({
      state: mergelineWeb.sound.context && mergelineWeb.sound.context.state,
      frames: mergelineWeb.sound.mixedFrames}));
    assert.equal(sound.state, 'running', 'the first touch starts the sound');
    assert.ok(sound.frames > 0, 'the mixer is played');
    const win = await canvasPicture(page, 'win');
    const winDifference = await difference(context, win, nativeWin);
    timings.winDifference = winDifference;
    timings.frames = await page.evaluate(() => mergelineWeb.frameReport());
    assert.ok((await savedRecord(page))?.Level >= 1, 'the won level was saved');
    assert.ok((await databaseRecord(page))?.Level >= 1,
              'the save went on into the browser database at once, with the page still in front');
    assert.deepEqual(problems, []);
    assert.ok(winDifference <= kDifferentPixels,
              'the win screen looks as natively: ' + (100 * winDifference).toFixed(2) + '% of the pixels differ');

    // The phone puts the page in the background (the game pauses and saves; the page copies the save
    // into the browser's database), then the page is opened again: a new run of the program that
    // starts from the database alone.
    await toTheBackground(page);
    await page.reload();
    await page.waitForFunction(() => globalThis.mergelineWeb && mergelineWeb.framesShown > 0,
                               null, {timeout: 20000});
    await page.waitForTimeout(2500);
    // The program's files start empty on every load: the record can only have come back from the
    // browser's database.
    assert.ok((await savedRecord(page))?.Level >= 1, 'the record came back after the reload');
    assert.deepEqual(problems, []);
    const restored = await canvasPicture(page, 'restored');
    const restoredDifference = await difference(context, restored, nativeRestored);
    timings.restoredDifference = restoredDifference;
    assert.ok(restoredDifference <= kDifferentPixels,
              'the restored game looks as natively: ' + (100 * restoredDifference).toFixed(2) +
              '% of the pixels differ');
  } finally {
    await context.close();
  }
});

// A phone that opens the page over plain http from another machine has no AudioWorklet (it needs a
// secure context): the sound then goes through the older ScriptProcessor path.
test('without an AudioWorklet the first touch still starts the sound', async () => {
  const context = await browser.newContext({
    viewport: {width: kWidth, height: kHeight}, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  try {
    await context.addInitScript(() => {
      Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', {get: () => undefined});
    });
    const {page, problems} = await openPage(context);
    await page.touchscreen.tap(kWidth / 2, kHeight - 40);
    await page.waitForFunction(() => mergelineWeb.sound.mixedFrames > 0, null, {timeout: 10000});
    assert.equal(await page.evaluate(() => mergelineWeb.sound.context.state), 'running');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// Where the centre of a cell (column c, row r from the bottom) of the tutorial's 5 x 5 board lies, in
// device pixels from the canvas's top-left, on a canvas of this size: the board's frame (5.25 cells)
// fills the room the HUD leaves (the game's BoardView: 150 reference units at the top, 680 at the
// bottom, 20 at each side; reference units scale by min(width / 1080, height / 1920)), no nearer than
// the camera's distance factor allows (a cell then spans height / 10 pixels), centred in that room.
function tutorialCell(c, r, width, height) {
  const s = Math.min(width / 1080, height / 1920);
  const room = {x: 20 * s, y: 680 * s, w: width - 40 * s, h: height - 830 * s};
  const cell = Math.min(height / 10, Math.min(room.w, room.h) / 5.25);
  return {x: room.x + room.w / 2 + (c - 2) * cell, y: height - (room.y + room.h / 2 + (r - 2) * cell)};
}

// A phone of another shape at twice the pixels: the game takes the whole canvas, a finger's CSS
// pixels are counted in device pixels, and a second finger that lands during the drag changes
// nothing.
test('a phone of another shape at twice the pixels, a drag with a second finger down still makes the move', async () => {
  const context = await browser.newContext({
    viewport: {width: 400, height: 800}, deviceScaleFactor: 2, hasTouch: true, isMobile: true});
  try {
    const {page, problems} = await openPage(context);
    const css = (p) => ({x: p.x / 2, y: p.y / 2});
    assert.deepEqual(await page.evaluate(() => mergelineWeb.canvasSize()), [800, 1600], 'the whole viewport');
    const from = css(tutorialCell(1, 4, 800, 1600)), to = css(tutorialCell(1, 0, 800, 1600));
    await page.waitForTimeout(2500);
    await drag(page, from, to, 24, {x: 300, y: 300});
    await page.waitForTimeout(3000);
    assert.ok((await savedRecord(page))?.Level >= 1, 'the move won the tutorial level');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// A reload right after a move: the page saves as it is left (pagehide) and writes that save into the
// browser's database at once, so the next load starts from it, not from the save before the move.
test('a reload just after a move starts from what the page saved as it was left', async () => {
  const context = await browser.newContext({
    viewport: {width: kWidth, height: kHeight}, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  try {
    let {page, problems} = await openPage(context);
    const before = await databaseRecord(page);
    assert.equal(before?.appQuitTime, 0, 'nothing has paused the game yet');
    await page.waitForTimeout(2500);
    await drag(page, tutorialCell(1, 4, kWidth, kHeight), tutorialCell(1, 0, kWidth, kHeight), 24);
    await page.waitForTimeout(150);
    await page.reload();
    await page.waitForFunction(() => globalThis.mergelineWeb && mergelineWeb.framesShown > 0,
                               null, {timeout: 20000});
    const after = await savedRecord(page);
    assert.ok(after?.appQuitTime > 0, 'the save made as the page was left came back: ' + JSON.stringify(after));
    assert.ok(after.globalLevelDoneCount >= 1, 'with the level the move was made in');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// Two tabs on one browser's data would each save over the other: the second says the game is open
// in the first and never starts; once the first is gone, it plays.
test('a second tab of the page says the game is open in the first and writes nothing', async () => {
  const context = await browser.newContext({viewport: {width: kWidth, height: kHeight}, deviceScaleFactor: 1});
  try {
    const first = await openPage(context);
    const saved = await databaseRecord(first.page);
    const second = await context.newPage();
    await second.goto(address + '?seed=' + kSeed);
    await second.waitForFunction(() => {
      const box = document.getElementById('problem');
      return box && box.style.display === 'block';
    }, null, {timeout: 20000});
    assert.match(await second.locator('#problem').textContent(), /open in another tab/);
    await second.waitForTimeout(1000);
    assert.equal(await second.evaluate(() => mergelineWeb.framesShown), 0, 'the second tab never started');
    assert.deepEqual(await databaseRecord(first.page), saved, 'nothing was written over the first tab\'s save');
    assert.ok((await first.page.evaluate(() => mergelineWeb.framesShown)) > 0);
    assert.deepEqual(first.problems, []);

    await first.page.close();
    await second.reload();
    await second.waitForFunction(() => globalThis.mergelineWeb && mergelineWeb.framesShown > 0,
                                 null, {timeout: 20000});
  } finally {
    await context.close();
  }
});
