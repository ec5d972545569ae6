// The page's figures on a phone-sized screen (390 x 844 CSS pixels at three device pixels each, touch)
// with the CPU slowed four times: the first drawn frame of a first visit over slow 4G and of a repeat
// visit, the time between animation frames while a move merges and the board refills, and what the
// page costs at rest. Prints one JSON object.
//
//   node page_bench.mjs PAGE_DIR [CHROMIUM]    (scripts/web bench runs it on build/web/page)
import {resolve} from 'node:path';
import {gzipSync} from 'node:zlib';
import {readFileSync} from 'node:fs';
import {drag, firstFrame, kPhone, kSlow4G, launchBrowser, restingCost, servePage, startFrameLog,
        stopFrameLog, tutorialCell} from './page_tools.mjs';

const pageDir = resolve(process.argv[2] || 'build/web/page');
const browserPath = process.argv[3] || '/usr/bin/chromium';
const kThrottle = 4;
const kVisits = 3;
const kRestSeconds = 20;

const gzipped = (file) => {
  try {
    return gzipSync(readFileSync(resolve(pageDir, file)), {level: 9}).length;
  } catch {
    return null;
  }
};

const server = await servePage(pageDir);
const browser = await launchBrowser(browserPath);
const result = {page: pageDir, throttle: kThrottle, bytesGzipped: {}};
for (const file of ['mergeline.wasm', 'mergeline.js', 'web_host.js', 'index.html'])
  result.bytesGzipped[file] = gzipped(file);
try {
  // A first visit: a context of its own each time, nothing kept from before.
  const first = [];
  for (let i = 0; i < kVisits; ++i) {
    const context = await browser.newContext(kPhone);
    const {ms, page} = await firstFrame(context, server.address + '?seed=1', {throttle: kThrottle, network: kSlow4G});
    first.push(Math.round(ms));
    await page.close();
    await context.close();
  }
  result.firstVisitSlow4GMs = first;

  // Repeat visits: one context, the first visit unmeasured (it also lets a service worker settle in).
  const context = await browser.newContext(kPhone);
  let {page} = await firstFrame(context, server.address + '?seed=1');
  await page.waitForTimeout(3000);
  const served = await page.evaluate(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller));
  await page.close();
  const repeat = [];
  for (let i = 0; i < kVisits; ++i) {
    const visit = await firstFrame(context, server.address + '?seed=1', {throttle: kThrottle});
    repeat.push(Math.round(visit.ms));
    page = visit.page;
    if (i + 1 < kVisits) await page.close();
  }
  result.repeatVisitMs = repeat;
  result.repeatServedByServiceWorker = served;

  // The tutorial's first move at 4x: the frames from the touch to the end of the merge and refill.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: kThrottle});
  await page.waitForTimeout(2500);
  const [w, h] = await page.evaluate(() => mergelineWeb.canvasSize());
  const ratio = kPhone.deviceScaleFactor;
  const css = (p) => ({x: p.x / ratio, y: p.y / ratio});
  await startFrameLog(page);
  await drag(page, css(tutorialCell(1, 4, w, h)), css(tutorialCell(1, 0, w, h)), 24);
  await page.waitForTimeout(3000);
  result.moveFrameGapsMs = await stopFrameLog(page);
  // From the first touch (the sound starts) to the music loop made in the page's idle time.
  result.musicMadeMs = await page.evaluate(() => mergelineWeb.musicMadeMs);
  result.programFrames = await page.evaluate(() => mergelineWeb.frameReport());
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: 1});
  await cdp.detach();

  // At rest: the win screen left alone once its entrance is over.
  await page.waitForTimeout(5000);
  result.rest = await restingCost(page, process.pid, kRestSeconds);
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
console.log(JSON.stringify(result, null, 1));
