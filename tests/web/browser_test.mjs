// The page in a real browser (Debian's headless Chromium, driven through playwright-core): a phone-
// sized page with touch plays the tutorial's first move with a finger, reaches the win screen, and
// after a reload finds its saved record again; both pictures are compared with the native headless
// pictures of the same states. Also: the sound without an AudioWorklet, and the move on a canvas of
// another shape at twice the pixels with a second finger down. At a phone's size (390 x 844 at three
// pixels each): after one visit the page opens and plays with no network, a new build replaces the
// kept one and says so once, at rest the page asks for no animation frames and mixes no sound while
// the music plays on, and the frames drawn only where they changed leave the picture drawn whole (to
// a level on a few antialiased pixels; the first frame and a merge's frame times at 4x slower CPU, and
// the CPU at rest, are printed with the timings). By keys alone the first move is made too, and the
// page's live region says what it did. Today's board is played by a finger to its end, shared from
// its result card, and its link replayed in another browser context to the same final board.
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
import {drag, firstFrame, kPhone, launchBrowser, restingCost, servePage, startFrameLog, stopFrameLog,
        tutorialCell} from './page_tools.mjs';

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

// A player with a keyboard and a screen reader: the canvas says what it is, the keys alone make the
// tutorial's first move, and the page's live region says what the focus is on and what the move did.
test('by keys alone the first tutorial move is made, and the live region says what it did', async () => {
  const context = await browser.newContext({viewport: {width: kWidth, height: kHeight}, deviceScaleFactor: 1});
  try {
    const {page, problems} = await openPage(context);
    const canvas = page.locator('#game');
    assert.equal(await canvas.getAttribute('role'), 'application');
    assert.match(await canvas.getAttribute('aria-label'), /Arrow keys/);
    const region = page.locator('#announce');
    assert.equal(await region.getAttribute('aria-live'), 'polite');
    // Every line the page was given, in order; the region holds the latest with those just before it.
    const lastSaid = (line) => page.waitForFunction((l) => mergelineWeb.announced.at(-1) === l, line);
    await page.waitForTimeout(2500);
    await page.keyboard.press('ArrowRight');  // shows the focus, on the top-left cell
    await lastSaid('4, row 1, column 1');
    assert.match(await region.textContent(), /4, row 1, column 1$/);
    await page.keyboard.press('ArrowRight');
    await lastSaid('8, row 1, column 2');
    await page.keyboard.press('Space');
    await lastSaid('Picked up 8');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
    await lastSaid('To row 5, column 2');
    await page.keyboard.press('Enter');
    // The move's line comes once its chain has ended, with the level's end in the same moment.
    await page.waitForFunction(
        () => document.getElementById('announce').textContent.includes('Merged three 8s into 16'), null,
        {timeout: 15000});
    assert.match(await region.textContent(),
                 /Merged three 8s into 16, then four 4s into 8, combo 2, score 27\. Tutorial level won$/);
    assert.ok((await savedRecord(page))?.Level >= 1, 'the move by keys won the level');
    assert.deepEqual(problems, []);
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

// Reads what the service worker of the page has kept: the names of its caches.
async function keptBuilds(page) {
  return page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('mergeline-')));
}

async function servedByServiceWorker(page) {
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null,
                             {timeout: 20000});
}

// The phone's own size, with touch: after one visit the page needs no network. Reloaded with the
// network gone, it starts from the browser's copy of its files and a finger plays the tutorial's
// first move.
test('after one visit the page opens with no network, and a finger plays a move', async () => {
  const context = await browser.newContext(kPhone);
  try {
    let {page, problems} = await openPage(context);
    await servedByServiceWorker(page);
    server.offline = true;
    await context.setOffline(true);
    const asked = server.requests.length;
    await page.reload();
    await page.waitForFunction(() => globalThis.mergelineWeb && mergelineWeb.framesShown > 0, null,
                               {timeout: 20000});
    const [w, h] = await page.evaluate(() => mergelineWeb.canvasSize());
    const css = (p) => ({x: p.x / kPhone.deviceScaleFactor, y: p.y / kPhone.deviceScaleFactor});
    await page.waitForTimeout(2500);
    await drag(page, css(tutorialCell(1, 4, w, h)), css(tutorialCell(1, 0, w, h)), 24);
    await page.waitForTimeout(3000);
    assert.ok((await savedRecord(page))?.Level >= 1, 'the move won the tutorial level, offline');
    // Only the browser's look for a new service worker may have tried the network.
    assert.deepEqual(server.requests.slice(asked).filter((path) => path !== '/sw.js'), []);
    assert.deepEqual(problems.filter((text) => !/sw\\.js|service ?worker|ServiceWorker/i.test(text)), []);
  } finally {
    server.offline = false;
    await context.close();
  }
});

// The new build's sound module names its processor otherwise, and so does its page: a page that ran
// one build's code with the other build's module would have no sound.
const kNextBuildSound = ['/web_audio_worklet.js', '/web_host.js'];
const kMixer = "'mergeline-mixer'";
const kNextMixer = "'mergeline-mixer-next'";

// A tap on the board starts the page's sound, through the sound thread's module (AudioWorklet).
async function soundsOnTouch(page, which) {
  const warnings = [];
  const listen = (message) => {
    if (message.type() === 'warning') warnings.push(message.text());
  };
  page.on('console', listen);
  try {
    await page.touchscreen.tap(kPhone.viewport.width / 2, kPhone.viewport.height / 2);
    const sounds = await page.waitForFunction(() => {
      const sound = mergelineWeb.sound;
      return sound.context && sound.context.state === 'running' && sound.node instanceof AudioWorkletNode;
    }, null, {timeout: 10000}).then(() => true, () => false);
    assert.ok(sounds, which + ': the first touch starts the sound: ' + JSON.stringify(warnings));
  } finally {
    page.off('console', listen);
  }
}

// A new build on the server (its service worker's version changes, and with it the sound module and
// the page's code that speaks to it): the visit that finds it still runs the old one and fetches the
// new files; once the new build has taken over, that visit's first touch still starts the sound with
// its own build's module; the first start the new build serves says so, once, and sounds with its own.
// (A start the old build's worker served, which the new one took over as it loaded, is not yet it.)
test('a new build replaces the kept files on the next visit, and the page says once that it was updated', async () => {
  const context = await browser.newContext(kPhone);
  // A start's build, once the page knows it (null: one taken over as it loaded), and what it said.
  const start = async (page) => {
    await page.waitForFunction(() => globalThis.mergelineWeb && mergelineWeb.startBuild !== undefined, null,
                               {timeout: 20000});
    return page.evaluate(() => ({build: mergelineWeb.startBuild, notices: mergelineWeb.notices}));
  };
  try {
    const {page, problems} = await openPage(context);
    await servedByServiceWorker(page);
    const [oldBuild] = await keptBuilds(page);
    assert.ok(oldBuild, 'the first visit keeps the files');
    assert.deepEqual(await start(page), {build: oldBuild.slice('mergeline-'.length), notices: []},
                     'a first visit is no update');

    server.rewrite('/sw.js', (text) => text.replace(/const kBuild = '([^']*)'/, "const kBuild = '$1-next'"));
    for (const file of kNextBuildSound) server.rewrite(file, (text) => text.replace(kMixer, kNextMixer));
    await page.reload();
    // The page's own look for a new build waits here behind the browser's, which waits for the worker
    // to idle, and a worker the test's tools watch never idles: the look is made once more at once.
    await page.waitForFunction(() => globalThis.mergelineWeb && mergelineWeb.framesShown > 0, null, {timeout: 20000});
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0].endsWith('-next');
    }, null, {timeout: 30000, polling: 200});
    // The new build's worker is active (its activation ended) before the next start.
    await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then((registration) => {
      const active = registration && registration.active;
      if (!active || active.state !== 'activated' || registration.installing || registration.waiting) return false;
      return new Promise((done) => {
        const answered = (event) => {
          if (!event.data || !event.data.build) return;
          navigator.serviceWorker.removeEventListener('message', answered);
          done(event.data.build.endsWith('-next'));
        };
        navigator.serviceWorker.addEventListener('message', answered);
        active.postMessage('build');
        setTimeout(() => done(false), 1000);
      });
    }), null, {timeout: 30000, polling: 250});
    const finding = await start(page);
    assert.equal(finding.build, oldBuild.slice('mergeline-'.length), 'the visit that finds the new build runs the old one');
    assert.deepEqual(finding.notices, []);
    await soundsOnTouch(page, 'the old build, after the new one took over');

    const starts = [];
    for (let visit = 0; visit < 3 && !(starts.at(-1)?.build || '').endsWith('-next'); ++visit) {
      await page.reload();
      starts.push(await start(page));
    }
    const newStart = starts.at(-1);
    assert.ok(newStart.build.endsWith('-next'), 'the new build serves a start: ' + JSON.stringify(starts));
    assert.deepEqual(newStart.notices, ['mergeline was updated']);
    assert.deepEqual(starts.slice(0, -1).flatMap((s) => s.notices), [], 'said by that start alone');
    await soundsOnTouch(page, 'the new build');
    await page.reload();
    assert.deepEqual((await start(page)).notices, [], 'said once');
    assert.deepEqual(problems, []);
  } finally {
    server.rewrite('/sw.js', null);
    for (const file of kNextBuildSound) server.rewrite(file, null);
    await context.close();
  }
});

// At rest the page asks for no animation frames and sleeps until the scene's next work (a second at
// most), then runs the capped frames the window runs meanwhile (about ten a second) at once; it
// prints what that costs, and the first frame and the frames of a merge at four times slower CPU.
test('at rest the page runs no animation frames; the phone-sized figures at 4x slower CPU', async () => {
  const context = await browser.newContext(kPhone);
  try {
    const {page, problems} = await openPage(context);
    await servedByServiceWorker(page);
    await page.close();
    const visit = await firstFrame(context, address + '?seed=' + kSeed, {throttle: 4});
    timings.phoneRepeatVisitFirstFrameMs4x = Math.round(visit.ms);
    const shown = visit.page;
    const [w, h] = await shown.evaluate(() => mergelineWeb.canvasSize());
    const css = (p) => ({x: p.x / kPhone.deviceScaleFactor, y: p.y / kPhone.deviceScaleFactor});
    const cdp = await context.newCDPSession(shown);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 4});
    await shown.waitForTimeout(2500);
    await startFrameLog(shown);
    await drag(shown, css(tutorialCell(1, 4, w, h)), css(tutorialCell(1, 0, w, h)), 24);
    await shown.waitForTimeout(3000);
    timings.phoneMoveFrameGapsMs4x = await stopFrameLog(shown);
    // The music loop is made in the page's idle time from the first touch on, none of it in a frame.
    timings.phoneMusicMadeMs4x = await shown.evaluate(() => mergelineWeb.musicMadeMs);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
    await cdp.detach();
    // The win screen's entrance ends; then nothing moves.
    await shown.waitForTimeout(5000);
    // What the page's sound sends: at rest the music alone sounds, which the sound thread repeats on
    // its own (the mixer's steady loop) without asking the page for a block; it still sounds.
    const sound = () => shown.evaluate(async () => {
      const s = mergelineWeb.sound;
      const analyser = s.context.createAnalyser();
      analyser.fftSize = 4096;
      s.node.connect(analyser);
      await new Promise((done) => setTimeout(done, 300));
      const samples = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(samples);
      s.node.disconnect(analyser);
      return {requests: s.requests, looping: s.looping, peak: Math.max(...samples.map(Math.abs))};
    });
    const soundBefore = await sound();
    const before = await shown.evaluate(() => ({...mergelineWeb.loop}));
    const rest = await restingCost(shown, process.pid, 20);
    const after = await shown.evaluate(() => ({...mergelineWeb.loop}));
    const soundAfter = await sound();
    timings.rest = rest;
    assert.ok(soundBefore.looping && soundAfter.looping, 'at rest the sound thread repeats the music itself');
    assert.equal(soundAfter.requests - soundBefore.requests, 0, 'at rest no block is mixed');
    assert.ok(soundAfter.peak > 0.01, 'the music sounds at rest: peak ' + soundAfter.peak);
    // Without the sound, the frames alone.
    await shown.evaluate(() => mergelineWeb.sound.context.suspend());
    timings.restWithoutSound = await restingCost(shown, process.pid, 20);
    // The merge and the win screen's entrance were drawn in part, where each frame differed from the
    // one before; the picture they left is the one the same frame makes drawn whole, but for the
    // antialiasing of a few cut curves (one level at most, on a few pixels).
    const drawn = await shown.evaluate(() => ({part: mergelineWeb.replayer.partFrames,
                                               whole: mergelineWeb.replayer.wholeFrames}));
    timings.phoneFramesDrawnInPart = drawn;
    assert.ok(drawn.part > drawn.whole, 'most frames are drawn in part: ' + JSON.stringify(drawn));
    const inParts = await shown.evaluate(async () => {
      const canvas = document.getElementById('game');
      const ctx = canvas.getContext('2d');
      const parts = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      const shownBefore = mergelineWeb.framesShown;
      mergelineWeb.redrawWhole();
      while (mergelineWeb.framesShown === shownBefore) await new Promise((done) => setTimeout(done, 20));
      const whole = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
      let pixels = 0, most = 0;
      for (let i = 0; i < whole.length; i += 4) {
        let far = 0;
        for (let k = 0; k < 3; ++k) far = Math.max(far, Math.abs(whole[i + k] - parts[i + k]));
        if (far > 0) ++pixels;
        most = Math.max(most, far);
      }
      return {pixels: pixels, share: pixels / (whole.length / 4), most: most};
    });
    timings.phonePartsAgainstWhole = inParts;
    assert.ok(inParts.most <= 1 && inParts.share < 0.001,
              'the picture drawn in parts is the one drawn whole: ' + JSON.stringify(inParts));
    assert.ok(after.animationFrames - before.animationFrames <= 2,
              'at rest no animation frames are asked for: ' + (after.animationFrames - before.animationFrames));
    assert.ok(rest.logicFramesPerSecond >= 8 && rest.logicFramesPerSecond <= 12,
              'at rest about ten capped frames a second: ' + rest.logicFramesPerSecond);
    const wakes = after.timerFrames - before.timerFrames;
    assert.ok(wakes <= 2 + rest.seconds / 0.9, 'at rest the page wakes about once a second: ' + wakes + ' times');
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

// The page's replay, as its scripts read it: how it stands, and the page's own code of the game.
async function replayInPage(context, code) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.goto(address + '?replay=' + code);
  await page.waitForFunction(() => {
    const m = globalThis.mergelineWeb && mergelineWeb.module;
    if (!m || !m._mergeline_replay_state) return false;
    const state = m.UTF8ToString(m._mergeline_replay_state());
    return state.startsWith('Replay over') || state.includes('stopped') || state.includes('ended');
  }, null, {timeout: 180000, polling: 500});
  const read = await page.evaluate(() => {
    const m = mergelineWeb.module;
    return {state: m.UTF8ToString(m._mergeline_replay_state()), code: m.UTF8ToString(m._mergeline_replay_code())};
  });
  await page.close();
  return {...read, problems};
}

test('a replay link plays its game in the page, and the page\'s code of it replays in another context', async () => {
  // A 3x3 game the built-in player recorded natively (after the tutorial and two more games).
  const nativeData = mkdtempSync(join(tmpdir(), 'mergeline-replay-'));
  const codeFile = join(nativeData, 'game.replay');
  execFileSync(native, ['--headless', '--data-dir', nativeData, '--seed', '7', '--board', '3x3', '--autoplay', '300',
                        '--games', '4', '--replay-out', codeFile], {stdio: ['ignore', 'ignore', 'inherit']});
  const code = readFileSync(codeFile, 'utf8').trim();
  rmSync(nativeData, {recursive: true, force: true});

  const first = await browser.newContext({viewport: {width: kWidth, height: kHeight}, deviceScaleFactor: 1});
  const played = await replayInPage(first, code);
  await first.close();
  assert.match(played.state, /^Replay over: the same final board/, played.state);
  assert.deepEqual(played.problems, []);
  assert.ok(played.code.startsWith('ml1'), 'the page recorded the game it played');

  // Its link, opened in a context of its own (no storage shared), ends on the same board and score.
  const second = await browser.newContext({viewport: {width: kWidth, height: kHeight}, deviceScaleFactor: 1});
  const again = await replayInPage(second, played.code);
  await second.close();
  assert.equal(again.state, played.state);
  assert.deepEqual(again.problems, []);
});

// What the game answers the page's scripts, read through a buffer of the program's memory: where a
// finger would touch a button (by its name) or a cell ([column from the left, row from the bottom])
// now, in CSS pixels (null while nothing of the kind takes a touch there), and the board in play.
function whereIs(page, target) {
  return page.evaluate((target) => {
    const m = mergelineWeb.module;
    if (!mergelineWeb.running) return null;
    const buffer = m._malloc(64);
    try {
      let found;
      if (typeof target === 'string') {
        for (let i = 0; i < target.length; ++i) m.HEAPU8[buffer + 8 + i] = target.charCodeAt(i);
        m.HEAPU8[buffer + 8 + target.length] = 0;
        found = m._mergeline_where(buffer + 8, buffer);
      } else {
        found = m._mergeline_where_cell(target[0], target[1], buffer);
      }
      const ratio = window.devicePixelRatio || 1;
      return found ? {x: m.HEAP32[buffer >> 2] / ratio, y: m.HEAP32[(buffer >> 2) + 1] / ratio} : null;
    } finally {
      m._free(buffer);
    }
  }, target);
}

function boardOf(page) {
  return page.evaluate(() => {
    const m = mergelineWeb.module;
    if (!mergelineWeb.running) return null;
    const size = 6 + 64;
    const buffer = m._malloc(size * 4);
    try {
      const n = m._mergeline_board(buffer, size);
      if (!n) return null;
      const v = Array.from(m.HEAP32.subarray(buffer >> 2, (buffer >> 2) + n));
      const [columns, rows, score, extraMoves, open, gestures] = v;
      const cells = [];
      for (let x = 0; x < columns; ++x) cells.push(v.slice(6 + x * rows, 6 + (x + 1) * rows));
      return {columns, rows, score, extraMoves, open: open === 1, gestures, cells};
    } finally {
      m._free(buffer);
    }
  });
}

// Polls `check` (an async function of the page's answers) until it answers something other than
// null, false or undefined; fails naming `what` after `seconds`.
async function until(page, what, check, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const answer = await check();
    if (answer !== null && answer !== false && answer !== undefined) return answer;
    if (Date.now() > end) {
      // What the game stood at then, for the message: the board and the last lines it said.
      const board = await boardOf(page).catch(() => null);
      const said = await page.evaluate(() => mergelineWeb.announced.slice(-3)).catch(() => []);
      await canvasPicture(page, 'waited').catch(() => null);
      throw new Error('waited ' + seconds + ' s for ' + what + '; the board: ' + JSON.stringify(board) +
                      '; said last: ' + JSON.stringify(said));
    }
    await page.waitForTimeout(100);
  }
}

// A finger's touch on a button once it takes one, again until it is gone (a screen that fades in, or
// a panel opening, may take no touch for a moment).
async function tapUntilGone(page, name) {
  await until(page, name + ' to show', () => whereIs(page, name));
  await until(page, name + ' to take a touch', async () => {
    const at = await whereIs(page, name);
    if (!at) return true;
    await drag(page, at, at, 1);
    await page.waitForTimeout(200);
    return !(await whereIs(page, name));
  });
}

// The board takes a touch, and still does a moment later (between a move's rounds, and before a
// level's end, it may open for a frame), with both cells where a finger reaches them; or `over`
// answers true.
async function boardTakesTouch(page, from, to, over) {
  const open = async () => {
    const board = await boardOf(page);
    return board && board.open && (await whereIs(page, from)) && (await whereIs(page, to)) ? board : null;
  };
  return until(page, 'the board to take a touch', async () =>
    (await over()) ? 'over' : (await open()) && (await page.waitForTimeout(150), open()));
}

// A finger drags one piece once the board takes a touch, until `done` answers true: a drag that met
// the board closing again (its press then comes to nothing) is made once more. Nothing is dragged
// once `over` answers true.
async function dragPiece(page, from, to, done, over = async () => false) {
  for (let attempt = 0; attempt < 5; ++attempt) {
    if ((await boardTakesTouch(page, from, to, over)) === 'over') return;
    await drag(page, await whereIs(page, from), await whereIs(page, to), 12);
    const again = Date.now() + 3000;
    const taken = await until(page, 'the drag to take, or the board to take a touch again', async () => {
      if (await done()) return 'taken';
      const board = await boardOf(page);
      return board && board.open && Date.now() > again ? 'again' : null;
    }, 120);
    if (taken === 'taken') return;
  }
  throw new Error('the drag from ' + from + ' to ' + to + ' never took');
}

// Today's board in the page, as a player on a phone meets it: past the tutorial by a finger, TODAY'S
// BOARD from the settings, played by drags to its end; SHARE on its result card puts the line and the
// replay link on the clipboard (the browser here has no share sheet, and one that has is handed the
// line and the link), and that link, opened in another browser context, replays the game to the same
// final board and score.
test('today\'s board played by a finger, shared from its result card, and its link replayed elsewhere', async () => {
  const context = await browser.newContext(kPhone);
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], {origin: address.replace(/\/$/, '')});
  const problems = [];
  const watch = (page) => {
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('console', (message) => {
      if (message.type() === 'error') problems.push(message.text());
    });
  };
  let finalBoard, line, link;
  try {
    const page = await context.newPage();
    watch(page);
    await page.goto(address + '?date=2027-01-03&seed=' + kSeed);
    // The tutorial's two levels, by the moves their hand shows.
    const won = async () => !!(await whereIs(page, 'NextLevelButton'));
    await dragPiece(page, [1, 4], [1, 0], won);
    await tapUntilGone(page, 'NextLevelButton');
    await dragPiece(page, [3, 0], [0, 0], won);
    await tapUntilGone(page, 'NextLevelButton');
    await until(page, 'a board past the tutorial', async () => {
      const board = await boardOf(page);
      return board && board.columns === 3 && board.open;
    });
    const boardsSaid = () => page.evaluate(() => mergelineWeb.announced.filter((l) => l.startsWith('New board')).length);
    const boardsBefore = await boardsSaid();
    await tapUntilGone(page, 'SettingsButton');
    await tapUntilGone(page, 'DailyButton');
    await until(page, 'the day\'s board to be dealt', async () => (await boardsSaid()) > boardsBefore);

    // Each piece in turn one cell along its row: a move every time, merging or not, until the extra
    // moves run out.
    const ended = async () => !!(await whereIs(page, 'ShareButton'));
    for (let move = 0; !(await ended()); ++move) {
      assert.ok(move < 300, 'the day\'s board ends');
      const board = await boardOf(page);
      const x = move % board.columns, y = Math.floor(move / board.columns) % board.rows;
      await dragPiece(page, [x, y], [x === board.columns - 1 ? x - 1 : x + 1, y],
                      async () => (await boardOf(page)).gestures > board.gestures, ended);
    }
    finalBoard = await boardOf(page);
    const said = await page.evaluate(() => mergelineWeb.announced.find((l) => l.startsWith('mergeline, today')));
    const words = said.match(/^(mergeline, today's 3x3 board \(2027-01-03\): (\d+) points in (\d+) moves, highest piece (\d+)) (\S+)$/);
    assert.ok(words, 'the share line and its link were said: ' + said);
    [line, link] = [words[1], words[5]];
    assert.equal(Number(words[2]), finalBoard.score, 'the line has the final score');
    assert.equal(Number(words[3]), finalBoard.gestures, 'every drag was a move');
    assert.ok(link.startsWith(address + '?replay=ml1'), 'the link opens the page\'s replay: ' + link);
    // The card's entrance over (the page asks for no animation frames at rest), its picture.
    let frames = -1;
    await until(page, 'the card to stand still', async () => {
      const now = await page.evaluate(() => mergelineWeb.loop.animationFrames);
      const still = now === frames;
      frames = now;
      return still || (await page.waitForTimeout(300), false);
    });
    await canvasPicture(page, 'daily-result');

    // SHARE with no share sheet: the clipboard, and the page says so.
    await page.evaluate(() => Object.defineProperty(navigator, 'share', {value: undefined, configurable: true}));
    const shareAt = await whereIs(page, 'ShareButton');
    await drag(page, shareAt, shareAt, 1);
    await until(page, 'the notice of the copy', () => page.evaluate(() =>
      document.getElementById('notice').style.display === 'block' && document.getElementById('notice').textContent));
    assert.equal(await page.locator('#notice').textContent(), 'Copied to the clipboard');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), line + ' ' + link);
    // A browser with a share sheet is handed the line and the link.
    await page.evaluate(() => Object.defineProperty(navigator, 'share', {configurable: true, value: (data) => {
      globalThis.sharedData = data;
      return Promise.resolve();
    }}));
    // A press just after another may meet the buttons' short rest after a click: pressed again then.
    const shared = await until(page, 'the share sheet to be asked', async () => {
      await drag(page, shareAt, shareAt, 1);
      return page.waitForFunction(() => globalThis.sharedData, null, {timeout: 2000}).then((h) => h.jsonValue(), () => null);
    });
    assert.deepEqual(shared, {text: line, url: link});
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }

  // The link in a browser context of its own (no storage shared) plays the game back to its end.
  const other = await browser.newContext(kPhone);
  try {
    const page = await other.newPage();
    watch(page);
    await page.goto(link);
    const state = await until(page, 'the replay to end', () => page.evaluate(() => {
      const m = globalThis.mergelineWeb && mergelineWeb.module;
      const text = m && m._mergeline_replay_state ? m.UTF8ToString(m._mergeline_replay_state()) : '';
      return text.startsWith('Replay over') || /stopped|ended/.test(text) ? text : null;
    }), 300);
    assert.match(state, /^Replay over: the same final board/);
    const replayed = await boardOf(page);
    assert.deepEqual({cells: replayed.cells, score: replayed.score}, {cells: finalBoard.cells, score: finalBoard.score});
    assert.deepEqual(problems, []);
  } finally {
    await other.close();
  }
});
