// What the browser test and the page's benchmark share: a static server for the built page (its files
// compressed as any static server hands them out), Debian's Chromium, and the page's own figures:
// the first drawn frame, the frame times of a stretch of play, the CPU the page takes at rest.
import {createServer} from 'node:http';
import {existsSync, readFileSync, readdirSync} from 'node:fs';
import {extname, join, normalize, sep} from 'node:path';
import {gzipSync} from 'node:zlib';
import {chromium} from 'playwright-core';

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.png': 'image/png', '.svg': 'image/svg+xml',
               '.webmanifest': 'application/manifest+json', '.json': 'application/json'};
// Already compressed formats go as they are.
const compressed = new Set(['.woff2', '.png']);

// Serves `pageDir` on 127.0.0.1 (a port of its own); isolated from other origins so that the page's
// clock is fine enough to time a frame. `offline` set to true drops every request's connection, as a
// phone with no network would; `rewrite(path, change)` serves that file as change(its text) makes it
// (null: as it is again). Answers {address, close(), set offline(bool), rewrite, requests: the paths
// asked for}.
export function servePage(pageDir) {
  const zipped = new Map();
  const rewrites = new Map();
  const state = {offline: false, requests: []};
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    state.requests.push(path);
    if (state.offline) {
      request.socket.destroy();
      return;
    }
    const file = normalize(join(pageDir, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(pageDir + sep) || !existsSync(file)) {
      response.writeHead(404);
      response.end();
      return;
    }
    const headers = {'Content-Type': types[extname(file)] || 'application/octet-stream',
                     'Cross-Origin-Opener-Policy': 'same-origin',
                     'Cross-Origin-Embedder-Policy': 'require-corp',
                     'Cache-Control': 'no-cache'};
    let body = readFileSync(file);
    if (rewrites.has(path)) body = Buffer.from(rewrites.get(path)(body.toString('utf8')));
    if (!compressed.has(extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      const key = file + ':' + body.length + ':' + rewrites.has(path);
      if (!zipped.has(key)) zipped.set(key, gzipSync(body, {level: 9}));
      body = zipped.get(key);
      headers['Content-Encoding'] = 'gzip';
    }
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((ready) => {
    server.listen(0, '127.0.0.1', () => {
      ready({
        address: 'http://127.0.0.1:' + server.address().port + '/',
        requests: state.requests,
        set offline(value) { state.offline = value; },
        rewrite: (path, change) => {
          if (change) rewrites.set(path, change); else rewrites.delete(path);
        },
        close: () => new Promise((done) => {
          server.closeAllConnections();
          server.close(done);
        }),
      });
    });
  });
}

export async function launchBrowser(executablePath) {
  const args = ['--disable-gpu', '--autoplay-policy=no-user-gesture-required'];
  // As root Chromium refuses its sandbox.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({executablePath, args});
}

// A phone: 390 x 844 CSS pixels at three device pixels each, touch.
export const kPhone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};

// Slow 4G as the browser's tools define it: 150 ms latency, 1.6 Mbit/s down, 750 kbit/s up.
export const kSlow4G = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8};

// Opens `url` in a new page of `context` with the CPU slowed `throttle` times (and the network
// conditions `network`, when given) and answers the first drawn frame's time after navigation
// started, in ms, with the page.
export async function firstFrame(context, url, {throttle = 1, network = null} = {}) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', {rate: throttle});
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', network);
  }
  await page.goto(url);
  await page.waitForFunction(() => globalThis.mergelineWeb && mergelineWeb.firstFrameMs !== null, null,
                             {timeout: 60000});
  const ms = await page.evaluate(() => mergelineWeb.firstFrameMs);
  if (throttle > 1) await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  if (network) await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 0,
                                                                   downloadThroughput: -1, uploadThroughput: -1});
  await cdp.detach();
  return {ms, page};
}

// The CPU time (user + system, seconds) of the processes under `ancestor` (this script's: the browser
// it started, the page's renderer, the GPU process, the utility processes).
function childProcessSeconds(ancestor) {
  const tick = 100;  // USER_HZ on Linux
  let total = 0;
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = readFileSync('/proc/' + name + '/stat', 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    // fields[1] is the parent, [11] and [12] user and system ticks.
    if (!isDescendant(Number(name), ancestor)) continue;
    total += (Number(fields[11]) + Number(fields[12])) / tick;
  }
  return total;
}

function isDescendant(pid, ancestor) {
  for (let p = pid, hops = 0; p > 1 && hops < 16; ++hops) {
    let stat;
    try {
      stat = readFileSync('/proc/' + p + '/stat', 'utf8');
    } catch {
      return false;
    }
    const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    if (parent === ancestor) return p !== ancestor;
    p = parent;
  }
  return false;
}

// What the page costs over `seconds` with nothing happening: the renderer's main-thread task time
// (Chromium's own count) and the CPU of every process under `ancestor` (the browser's, when this
// script started it), each as a share of one core.
export async function restingCost(page, ancestor, seconds) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const frames = () => page.evaluate(() => ({
    logic: mergelineWeb.frameReport().logic.frames, shown: mergelineWeb.framesShown}));
  const [task0, cpu0, frames0, t0] = [await taskSeconds(), childProcessSeconds(ancestor), await frames(),
                                      Date.now()];
  await page.waitForTimeout(seconds * 1000);
  const [task1, cpu1, frames1, t1] = [await taskSeconds(), childProcessSeconds(ancestor), await frames(),
                                      Date.now()];
  await cdp.detach();
  const wall = (t1 - t0) / 1000;
  return {seconds: wall, taskShare: (task1 - task0) / wall, processShare: (cpu1 - cpu0) / wall,
          logicFramesPerSecond: (frames1.logic - frames0.logic) / wall,
          shownFramesPerSecond: (frames1.shown - frames0.shown) / wall};
}

// Starts counting the page's animation frames: the times between them, in ms.
export async function startFrameLog(page) {
  await page.evaluate(() => {
    const log = globalThis.mergelineFrameLog = {gaps: [], last: null, on: true};
    const step = (now) => {
      if (!log.on) return;
      if (log.last !== null) log.gaps.push(now - log.last);
      log.last = now;
      requestAnimationFrame(step);
    };
    requestAnimationFrame(step);
  });
}

export async function stopFrameLog(page) {
  const gaps = await page.evaluate(() => {
    mergelineFrameLog.on = false;
    return mergelineFrameLog.gaps;
  });
  return spread(gaps);
}

export function spread(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (p) => sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p / 100 * sorted.length))] : null;
  const round = (v) => (v === null ? null : Math.round(v * 10) / 10);
  return {count: sorted.length, p50: round(at(50)), p90: round(at(90)), p99: round(at(99)),
          max: round(sorted.length ? sorted[sorted.length - 1] : null),
          over17ms: sorted.filter((v) => v > 17.5).length, over33ms: sorted.filter((v) => v > 34).length};
}

// A finger drawn across the screen in small steps, one every animation frame or so. With `second`,
// another finger lands there a quarter of the way and stays down until both lift together.
export async function drag(page, from, to, steps, second = null) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
  await send('touchStart', [{x: from.x, y: from.y, id: 1}]);
  await page.waitForTimeout(50);
  for (let i = 1; i <= steps; ++i) {
    const points = [{x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps, id: 1}];
    const landing = second && i === Math.ceil(steps / 4);
    if (second && i >= Math.ceil(steps / 4)) points.push({x: second.x, y: second.y, id: 2});
    await send(landing ? 'touchStart' : 'touchMove', points);
    await page.waitForTimeout(16);
  }
  await page.waitForTimeout(50);
  await send('touchEnd', []);
  await cdp.detach();
}

// Where the centre of a cell (column c, row r from the bottom) of the tutorial's 5 x 5 board lies, in
// device pixels from the canvas's top-left, on a canvas of this size: the board's frame (5.25 cells)
// fills the room the HUD leaves (the game's BoardView: 150 reference units at the top, 680 at the
// bottom, 20 at each side; reference units scale by min(width / 1080, height / 1920)), no nearer than
// the camera's distance factor allows (a cell then spans height / 10 pixels), centred in that room.
export function tutorialCell(c, r, width, height) {
  const s = Math.min(width / 1080, height / 1920);
  const room = {x: 20 * s, y: 680 * s, w: width - 40 * s, h: height - 830 * s};
  const cell = Math.min(height / 10, Math.min(room.w, room.h) / 5.25);
  return {x: room.x + room.w / 2 + (c - 2) * cell, y: height - (room.y + room.h / 2 + (r - 2) * cell)};
}
