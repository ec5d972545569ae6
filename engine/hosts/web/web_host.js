// The page's side of the browser host (WebHost): it replays the frames the program packs onto the
// canvas, turns pointer events into the program's pointer, keeps the canvas at the page's size in
// device pixels, plays the program's mixer through Web Audio once a touch allows sound, tells the
// program when the page goes to the background and comes back, buzzes the phone and shares what the
// player passes on (the share sheet, else the clipboard) when asked.
//
// It runs the program's frames: on animation frames while the picture moves, on a timer the program
// asks for while it stands still, and on nothing in the background; a touch, a key, the page's return,
// the sound starting or the fonts arriving wake the loop at once. Where the browser allows a service
// worker (https, or this machine) it has the page's files kept for use with no network, and says once
// when a new build of the page runs for the first time.
//
// mergelineStart({canvas, script, fontsUrl, workletUrl, arguments, onError, serviceWorker, onNotice,
// liveRegion}) loads the program (Emscripten's output `script`) and answers the mergelineWeb object it
// talks to. The game's keys (arrows, Tab, Enter, Space, Escape) go to the program, and what it
// announces goes into the `liveRegion` element.
'use strict';

(function () {
  const kVersion = 1;
  const kHeaderWords = 8;
  const Op = {FillRect: 1, Circle: 2, Line: 3, Polyline: 4, Image: 5, Text: 6, PushClip: 7, PopClip: 8,
              Pixels: 9};
  const kFamily = 'DejaVu Sans';
  // The longest slice of the music loop's making in one idle moment, ms.
  const kMusicSliceMs = 8;
  // Lines the game says this close together are one announcement.
  const kSaidTogetherMs = 100;
  // DejaVu Sans in font units (2048 an em): the window's text library places lines by these.
  const kAscent = 1901 / 2048;
  const kLineHeight = 2384 / 2048;

  const colorTexts = new Map();
  function cssColor(rgba) {
    let text = colorTexts.get(rgba);
    if (text === undefined) {
      text = 'rgba(' + (rgba >>> 24) + ',' + ((rgba >>> 16) & 255) + ',' + ((rgba >>> 8) & 255) + ',' +
             ((rgba & 255) / 255) + ')';
      if (colorTexts.size > 4096) colorTexts.clear();
      colorTexts.set(rgba, text);
    }
    return text;
  }

  // What a frame's command covers, widened for antialiasing: [left, top, right, bottom] in whole
  // device pixels.
  function box(left, top, right, bottom) {
    return [Math.floor(left) - 2, Math.floor(top) - 2, Math.ceil(right) + 2, Math.ceil(bottom) + 2];
  }
  function around(cx, cy, radius) {
    return box(cx - radius, cy - radius, cx + radius, cy + radius);
  }
  // A rectangle turned `rotation` degrees about its centre (a filled shape or an image).
  function rectBox(x, y, w, h, rotation) {
    return rotation === 0 ? box(x, y, x + w, y + h) : around(x + w / 2, y + h / 2, Math.hypot(w, h) / 2);
  }
  function boxArea(b) {
    return Math.max(0, b[2] - b[0]) * Math.max(0, b[3] - b[1]);
  }
  function union(a, b) {
    return [Math.min(a[0], b[0]), Math.min(a[1], b[1]), Math.max(a[2], b[2]), Math.max(a[3], b[3])];
  }
  // A clip of the rectangle (x, y, w, h) inside the clip `outer` (null: none): its edges, and whether
  // nothing shows in it.
  function clipIn(x, y, w, h, outer) {
    let left = x, top = y, right = x + Math.max(w, 0), bottom = y + Math.max(h, 0);
    if (outer) {
      left = Math.max(left, outer.left);
      top = Math.max(top, outer.top);
      right = Math.min(right, outer.right);
      bottom = Math.min(bottom, outer.bottom);
    }
    return {left: left, top: top, right: right, bottom: bottom, empty: !(right > left && bottom > top)};
  }
  function meets(a, b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
  }

  // The commands two frames share, in order (a longest common subsequence of their keys, the same
  // first and last ones taken as they are): answers for each command of either frame whether it is
  // one of those. Null when what lies between is too long to compare at a frame's cost.
  const kMostCompared = 200 * 200;
  function shared(before, after) {
    const n = before.length, m = after.length;
    const keptBefore = new Uint8Array(n), keptAfter = new Uint8Array(m);
    let head = 0;
    while (head < n && head < m && before[head] === after[head]) {
      keptBefore[head] = keptAfter[head] = 1;
      ++head;
    }
    let tail = 0;
    while (tail < n - head && tail < m - head && before[n - 1 - tail] === after[m - 1 - tail]) {
      keptBefore[n - 1 - tail] = keptAfter[m - 1 - tail] = 1;
      ++tail;
    }
    const rows = n - head - tail, columns = m - head - tail;
    if (rows === 0 || columns === 0) return {before: keptBefore, after: keptAfter};
    if ((rows + 1) * (columns + 1) > kMostCompared) return null;
    const width = columns + 1;
    const table = new Uint16Array((rows + 1) * width);
    for (let i = rows - 1; i >= 0; --i) {
      for (let j = columns - 1; j >= 0; --j) {
        table[i * width + j] = before[head + i] === after[head + j] ? table[(i + 1) * width + j + 1] + 1 :
            Math.max(table[(i + 1) * width + j], table[i * width + j + 1]);
      }
    }
    for (let i = 0, j = 0; i < rows && j < columns;) {
      if (before[head + i] === after[head + j]) {
        keptBefore[head + i++] = 1;
        keptAfter[head + j++] = 1;
      } else if (table[(i + 1) * width + j] >= table[i * width + j + 1]) {
        ++i;
      } else {
        ++j;
      }
    }
    return {before: keptBefore, after: keptAfter};
  }

  // At most `most` rectangles that hold every box: each box goes to the rectangle it grows least, or
  // starts one of its own while there are fewer than `most` and it meets none.
  function fewRects(boxes, most) {
    const rects = [];
    for (const b of boxes) {
      let best = -1, bestAdded = Infinity;
      for (let i = 0; i < rects.length; ++i) {
        const added = boxArea(union(rects[i], b)) - boxArea(rects[i]);
        if (added < bestAdded) {
          bestAdded = added;
          best = i;
        }
      }
      if (best >= 0 && (rects.length >= most || meets(rects[best], b))) rects[best] = union(rects[best], b);
      else rects.push(b.slice());
    }
    return rects;
  }

  // Replays packed frames (engine/hosts/web/draw_packer.h describes the layout). A frame is drawn only
  // where it differs from the one on the canvas: the commands the two share in the same order
  // (compared by everything that decides their pixels, the clip they are in included) look the same
  // everywhere the others do not reach, so the frame is replayed clipped to what the others cover.
  // A new canvas size, new fonts or a frame that differs almost everywhere is drawn whole.
  const kMostRects = 4;
  const kWholeShare = 0.6;  // of the canvas, beyond which the frame is drawn whole
  class Replayer {
    constructor(canvas) {
      this.canvas = canvas;
      this.context = canvas.getContext('2d', {alpha: false});
      this.images = new Map();  // name -> {canvas, tinted: Map(rgb -> canvas)}
      this.imageVersions = new Map();  // name -> how many times its pixels came
      this.decoder = new TextDecoder('utf-8');
      this.lines = [];
      this.clips = [];
      this.reported = new Set();
      this.shown = null;  // {header, width, height, keys, boxes}: what the canvas holds
      this.widths = new Map();  // font and line -> width
      this.partFrames = 0;   // frames drawn in part
      this.wholeFrames = 0;  // and whole
    }

    // The next frame is drawn whole (the canvas's picture was lost, or text draws differently now).
    invalidate() {
      this.shown = null;
      this.widths.clear();
    }

    reportOnce(message) {
      if (this.reported.has(message)) return;
      this.reported.add(message);
      console.warn('mergeline: ' + message);
    }

    // Reads the frame's commands without drawing: for each its kind, where its numbers start, its
    // key (a 53-bit hash of everything that decides its pixels: its numbers, its strings' bytes, the
    // clip it is in, the version of an image's pixels) and the box it covers on the canvas (null:
    // nothing). A frame that cannot be read to its end answers the commands before (marked `cut`), to
    // be drawn whole.
    scan(words, floats, bytes, ax, ay, count) {
      const commands = [];
      const clips = [];
      let context = 0;  // a hash of the clip the commands are in
      let at = kHeaderWords;
      let h1 = 0, h2 = 0;
      const mix = (value) => {
        h1 = Math.imul(h1 ^ value, 0x01000193);
        h2 = Math.imul((h2 + value) ^ (h2 >>> 15), 0x2c1b3c6d);
      };
      const numbers = (first, n) => {
        for (let k = first; k < first + n; ++k) mix(words[k]);
      };
      const stringBytes = (first) => {
        const offset = words[first], length = words[first + 1];
        mix(length);
        for (let k = offset; k < offset + length; ++k) mix(bytes[k]);
      };
      for (let i = 0; i < count; ++i) {
        const op = words[at++];
        const clip = clips.length > 0 ? clips[clips.length - 1] : null;
        const hidden = clip !== null && clip.empty;
        const command = {op: op, at: at, key: 0, box: null};
        h1 = 0x811c9dc5 ^ op;
        h2 = 0x9e3779b9 ^ context;
        mix(context);
        switch (op) {
          case Op.FillRect: {
            const w = floats[at + 2], h = floats[at + 3];
            if (!hidden && w > 0 && h > 0 && (words[at + 4] & 255) !== 0)
              command.box = rectBox(floats[at], floats[at + 1], w, h, floats[at + 6]);
            numbers(at, 7);
            at += 7;
            break;
          }
          case Op.Circle: {
            const r = floats[at + 2];
            if (!hidden && r > 0) command.box = around(floats[at], floats[at + 1], r);
            numbers(at, 4);
            at += 4;
            break;
          }
          case Op.Line: {
            const x1 = floats[at], y1 = floats[at + 1], x2 = floats[at + 2], y2 = floats[at + 3];
            const t = floats[at + 4];
            if (!hidden && t > 0) {
              command.box = box(Math.min(x1, x2) - t, Math.min(y1, y2) - t, Math.max(x1, x2) + t,
                                Math.max(y1, y2) + t);
            }
            numbers(at, 6);
            at += 6;
            break;
          }
          case Op.Polyline: {
            const n = words[at], t = floats[at + 1];
            const first = at + 3;
            if (!hidden && t > 0 && n > 0) {
              let l = Infinity, top = Infinity, r = -Infinity, b = -Infinity;
              for (let k = 0; k < n; ++k) {
                const px = floats[first + 2 * k], py = floats[first + 2 * k + 1];
                l = Math.min(l, px);
                r = Math.max(r, px);
                top = Math.min(top, py);
                b = Math.max(b, py);
              }
              // Mitred joints reach out by at most the width (miter limit 2).
              command.box = box(l - t, top - t, r + t, b + t);
            }
            numbers(at, 3 + 2 * n);
            at = first + 2 * n;
            break;
          }
          case Op.Image: {
            const name = this.text8(bytes, words[at], words[at + 1]);
            stringBytes(at);
            mix(this.imageVersions.get(name) || 0);
            command.name = name;
            at += 2;
            const w = floats[at + 2], h = floats[at + 3];
            if (!hidden && w > 0 && h > 0) command.box = rectBox(floats[at], floats[at + 1], w, h, floats[at + 5]);
            numbers(at, 6);
            at += 6;
            break;
          }
          case Op.Text: {
            const length = words[at + 1];
            stringBytes(at);
            stringBytes(at + 2);
            at += 4;
            const size = words[at];
            const x = floats[at + 2], y = floats[at + 3], w = floats[at + 4], h = floats[at + 5];
            const rotation = floats[at + 7];
            if (!hidden && length > 0 && size > 0) {
              // Lines as wide as 1.2 em a byte at most, however they are aligned in the rect; the
              // block as text() below places it, with half an em more above and below.
              let longest = 0, lines = 1, from = 0;
              const offset = words[at - 4];
              for (let k = 0; k <= length; ++k) {
                if (k === length || bytes[offset + k] === 10) {
                  longest = Math.max(longest, k - from);
                  from = k + 1;
                  if (k < length) ++lines;
                }
              }
              const extra = Math.max(0, 1.2 * size * longest - w);
              const block = lines * Math.ceil(size * kLineHeight);
              const margin = 0.5 * size;
              const l = x - extra, r = x + w + extra;
              const t = Math.min(y, y + h - block) - margin, b = Math.max(y + h, y + block) + margin;
              if (rotation === 0) {
                command.box = box(l, t, r, b);
              } else {
                const cx = x + w / 2, cy = y + h / 2;
                command.box = around(cx, cy, Math.hypot(Math.max(cx - l, r - cx), Math.max(cy - t, b - cy)));
              }
            }
            numbers(at, 8);
            at += 8;
            break;
          }
          case Op.PushClip: {
            const inner = clipIn(floats[at], floats[at + 1], floats[at + 2], floats[at + 3], clip);
            numbers(at, 4);
            inner.context = context;
            clips.push(inner);
            context = h1 >>> 0;  // this clip, in the one it is in
            at += 4;
            break;
          }
          case Op.PopClip:
            if (clips.length > 0) context = clips.pop().context;
            break;
          case Op.Pixels: {
            const name = this.text8(bytes, words[at], words[at + 1]);
            this.imageVersions.set(name, (this.imageVersions.get(name) || 0) + 1);
            command.name = name;
            stringBytes(at);
            mix(this.imageVersions.get(name));
            at += 6;
            break;
          }
          default:
            this.reportOnce('a frame with an unknown command (' + op + ') was cut short');
            commands.cut = true;
            return commands;
        }
        command.key = (h1 >>> 0) + (h2 >>> 11) * 4294967296;
        // Cut by a clip's edge, a whole-pixel rectangle or an upright text line draws the pixels inside
        // as it would whole; a rounded corner does not (its antialiased pixels come out up to a tenth
        // lighter or darker), so a part drawn holds whole each corner it meets (`zones`). A circle, a
        // slanted edge or a scaled image cut by it differ by one level at most on a few pixels,
        // which is left so: holding them whole would grow the parts to most of the board.
        command.zones = null;
        if (op === Op.FillRect && floats[at - 1] === 0) {
          const x = Math.round(floats[at - 7]), y = Math.round(floats[at - 6]);
          const w = Math.round(floats[at - 7] + floats[at - 5]) - x, h = Math.round(floats[at - 6] + floats[at - 4]) - y;
          const r = Math.min(Math.round(Math.min(Math.max(floats[at - 2], 0), floats[at - 5] / 2, floats[at - 4] / 2)),
                             Math.floor(w / 2), Math.floor(h / 2));
          if (command.box && r > 0) {
            command.zones = [box(x, y, x + r, y + r), box(x + w - r, y, x + w, y + r), box(x, y + h - r, x + r, y + h),
                             box(x + w - r, y + h - r, x + w, y + h)];
          }
        }
        // Into the canvas's pixels, inside the clip the command is in.
        const place = (b) => {
          if (clip) {
            b[0] = Math.max(b[0], Math.floor(clip.left) - 1);
            b[1] = Math.max(b[1], Math.floor(clip.top) - 1);
            b[2] = Math.min(b[2], Math.ceil(clip.right) + 1);
            b[3] = Math.min(b[3], Math.ceil(clip.bottom) + 1);
          }
          b[0] += ax;
          b[1] += ay;
          b[2] += ax;
          b[3] += ay;
          return b[2] > b[0] && b[3] > b[1];
        };
        if (command.box && !place(command.box)) command.box = null;
        if (command.zones) command.zones = command.box ? command.zones.filter(place) : null;
        commands.push(command);
      }
      return commands;
    }

    // A string of the frame's bytes.
    text8(bytes, offset, length) {
      return length === 0 ? '' : this.decoder.decode(bytes.subarray(offset, offset + length));
    }

    // Where the frame differs from the one on the canvas: a few rectangles, each holding whole every
    // zone it meets that a clip's edge must not cut (see scan); or null (draw it whole).
    changedRects(header, commands, keys) {
      const shown = this.shown;
      if (!shown || shown.header !== header || shown.width !== this.canvas.width ||
          shown.height !== this.canvas.height) return null;
      const kept = shared(shown.keys, keys);
      if (!kept) return null;
      const boxes = [];
      for (let i = 0; i < shown.boxes.length; ++i) if (!kept.before[i] && shown.boxes[i]) boxes.push(shown.boxes[i]);
      for (let j = 0; j < commands.length; ++j) if (!kept.after[j] && commands[j].box) boxes.push(commands[j].box);
      const canvasBox = [0, 0, this.canvas.width, this.canvas.height];
      const whole = kWholeShare * boxArea(canvasBox);
      const zones = [];
      for (const c of commands) if (c.zones) zones.push(...c.zones);
      const rects = fewRects(boxes, kMostRects);
      for (let round = 0;; ++round) {
        let grown = false;
        for (const r of rects) {
          for (const b of zones) {
            if (!meets(r, b) || (b[0] >= r[0] && b[1] >= r[1] && b[2] <= r[2] && b[3] <= r[3])) continue;
            r[0] = Math.min(r[0], b[0]);
            r[1] = Math.min(r[1], b[1]);
            r[2] = Math.max(r[2], b[2]);
            r[3] = Math.max(r[3], b[3]);
            grown = true;
          }
        }
        // Rectangles may come to overlap: each is drawn on its own, the same pixels where they do.
        let area = 0;
        for (const r of rects) area += boxArea(r);
        if (area > whole || round >= 8) return null;
        if (!grown) break;
      }
      const clipped = [];
      for (const r of rects) {
        const c = [Math.max(r[0], 0), Math.max(r[1], 0), Math.min(r[2], canvasBox[2]), Math.min(r[3], canvasBox[3])];
        if (c[2] > c[0] && c[3] > c[1]) clipped.push(c);
      }
      return clipped;
    }

    draw(words, bytes) {
      const floats = new Float32Array(words.buffer, words.byteOffset, words.length);
      if (words[0] !== kVersion) {
        this.reportOnce('a frame of layout ' + words[0] + ' cannot be drawn by this page');
        return;
      }
      const [ax, ay, aw, ah] = [words[1], words[2], words[3], words[4]];
      const header = ax + ',' + ay + ',' + aw + ',' + ah + ',' + words[5] + ',' + words[6];
      const commands = this.scan(words, floats, bytes, ax, ay, words[7]);
      const keys = commands.map((c) => c.key);
      const rects = commands.cut ? null : this.changedRects(header, commands, keys);
      this.shown = commands.cut ? null : {header: header, width: this.canvas.width, height: this.canvas.height,
                                          keys: keys, boxes: commands.map((c) => c.box)};
      if (rects && rects.length === 0) {
        // The same picture; images that came with it are kept for the frames to come.
        for (const c of commands) {
          if (c.op === Op.Pixels) {
            this.storeImage(c.name, words[c.at + 2], words[c.at + 3],
                            bytes.subarray(words[c.at + 4], words[c.at + 4] + words[c.at + 5]));
          }
        }
        return;
      }
      if (rects) ++this.partFrames; else ++this.wholeFrames;
      // Each rectangle on its own, inside a plain rectangular clip (a clip of several rectangles
      // antialiases curves within it differently).
      (rects || [null]).forEach((rect, k) => this.replay(commands, words, floats, bytes, rect, k === 0));
    }

    // The frame's commands onto the canvas, those that meet `rect` inside it (null: all, everywhere);
    // the images that came with the frame are kept on the first pass.
    replay(commands, words, floats, bytes, rect, first) {
      const ctx = this.context;
      const [ax, ay, aw, ah] = [words[1], words[2], words[3], words[4]];
      const clear = words[5], bar = words[6];
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.save();
      if (rect) {
        ctx.beginPath();
        ctx.rect(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
        ctx.clip();
      }
      const covers = ax <= 0 && ay <= 0 && ax + aw >= this.canvas.width && ay + ah >= this.canvas.height;
      if (!covers) {
        ctx.fillStyle = cssColor(bar);
        ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
      }
      ctx.save();
      ctx.translate(ax, ay);
      ctx.beginPath();
      ctx.rect(0, 0, aw, ah);
      ctx.clip();
      ctx.fillStyle = cssColor(clear);
      ctx.fillRect(0, 0, aw, ah);
      this.clips.length = 0;
      for (let i = 0; i < commands.length; ++i) {
        const command = commands[i];
        const op = command.op, at = command.at;
        // Inside an empty clip nothing shows; outside what changed nothing needs drawing.
        if (command.box === null && op !== Op.PushClip && op !== Op.PopClip && op !== Op.Pixels) continue;
        if (rect && command.box && !meets(rect, command.box)) continue;
        switch (op) {
          case Op.FillRect:
            this.fillRect(floats[at], floats[at + 1], floats[at + 2], floats[at + 3], words[at + 4],
                          floats[at + 5], floats[at + 6]);
            break;
          case Op.Circle: {
            const color = words[at + 3];
            if ((color & 255) === 0) break;
            ctx.fillStyle = cssColor(color);
            ctx.beginPath();
            ctx.arc(floats[at], floats[at + 1], floats[at + 2], 0, 2 * Math.PI);
            ctx.fill();
            break;
          }
          case Op.Line: {
            const x1 = floats[at], y1 = floats[at + 1], x2 = floats[at + 2], y2 = floats[at + 3];
            const color = words[at + 5];
            if ((x1 === x2 && y1 === y2) || (color & 255) === 0) break;
            ctx.strokeStyle = cssColor(color);
            ctx.lineWidth = floats[at + 4];
            ctx.lineCap = 'butt';
            ctx.beginPath();
            ctx.moveTo(x1, y1);
            ctx.lineTo(x2, y2);
            ctx.stroke();
            break;
          }
          case Op.Polyline: {
            const color = words[at + 2];
            if ((color & 255) === 0) break;
            this.polyline(floats, at + 3, words[at], floats[at + 1], color);
            break;
          }
          case Op.Image:
            // The name, then its numbers after the name's two words.
            this.image(command.name, floats[at + 2], floats[at + 3], floats[at + 4], floats[at + 5],
                       words[at + 6], floats[at + 7]);
            break;
          case Op.Text:
            this.text(this.text8(bytes, words[at], words[at + 1]), this.text8(bytes, words[at + 2], words[at + 3]),
                      words[at + 4], words[at + 5], floats[at + 6], floats[at + 7], floats[at + 8],
                      floats[at + 9], words[at + 10], floats[at + 11]);
            break;
          case Op.PushClip:
            this.pushClip(floats[at], floats[at + 1], floats[at + 2], floats[at + 3]);
            break;
          case Op.PopClip:
            if (this.clips.length === 0) break;  // an unmatched pop is ignored
            this.clips.pop();
            ctx.restore();
            break;
          case Op.Pixels:
            if (!first) break;
            this.storeImage(command.name, words[at + 2], words[at + 3],
                            bytes.subarray(words[at + 4], words[at + 4] + words[at + 5]));
            break;
        }
      }
      while (this.clips.length > 0) {
        this.clips.pop();
        ctx.restore();
      }
      ctx.restore();
      ctx.restore();
    }

    roundedPath(x, y, w, h, r) {
      const ctx = this.context;
      ctx.beginPath();
      if (r <= 0) {
        ctx.rect(x, y, w, h);
        return;
      }
      ctx.moveTo(x + r, y);
      ctx.lineTo(x + w - r, y);
      ctx.arc(x + w - r, y + r, r, -Math.PI / 2, 0);
      ctx.lineTo(x + w, y + h - r);
      ctx.arc(x + w - r, y + h - r, r, 0, Math.PI / 2);
      ctx.lineTo(x + r, y + h);
      ctx.arc(x + r, y + h - r, r, Math.PI / 2, Math.PI);
      ctx.lineTo(x, y + r);
      ctx.arc(x + r, y + r, r, Math.PI, 1.5 * Math.PI);
      ctx.closePath();
    }

    fillRect(x, y, w, h, color, radius, rotation) {
      if (!(w > 0) || !(h > 0) || (color & 255) === 0) return;
      const ctx = this.context;
      let r = Math.min(Math.max(radius, 0), w / 2, h / 2);
      ctx.fillStyle = cssColor(color);
      if (rotation === 0) {
        // Upright shapes sit on whole pixels, as on the window: neighbours meet without seams.
        const right = Math.round(x + w), bottom = Math.round(y + h);
        x = Math.round(x);
        y = Math.round(y);
        w = right - x;
        h = bottom - y;
        if (w <= 0 || h <= 0) return;
        r = Math.min(Math.round(r), Math.floor(w / 2), Math.floor(h / 2));
        if (r <= 0) {
          ctx.fillRect(x, y, w, h);
          return;
        }
        this.roundedPath(x, y, w, h, r);
        ctx.fill();
        return;
      }
      ctx.save();
      ctx.translate(x + w / 2, y + h / 2);
      ctx.rotate(rotation * Math.PI / 180);
      this.roundedPath(-w / 2, -h / 2, w, h, r);
      ctx.fill();
      ctx.restore();
    }

    polyline(floats, first, n, thickness, color) {
      const ctx = this.context;
      ctx.beginPath();
      let points = 0, lastX = 0, lastY = 0;
      for (let k = 0; k < n; ++k) {
        const px = floats[first + 2 * k], py = floats[first + 2 * k + 1];
        if (points > 0 && Math.hypot(px - lastX, py - lastY) <= 1e-3) continue;
        if (points === 0) ctx.moveTo(px, py); else ctx.lineTo(px, py);
        lastX = px;
        lastY = py;
        ++points;
      }
      if (points < 2) return;
      // One stroke with mitred joints (capped at twice the half width): a translucent trail has no
      // darker overlaps.
      ctx.strokeStyle = cssColor(color);
      ctx.lineWidth = thickness;
      ctx.lineJoin = 'miter';
      ctx.miterLimit = 2;
      ctx.lineCap = 'butt';
      ctx.stroke();
    }

    storeImage(name, w, h, pixels) {
      if (w <= 0 || h <= 0 || pixels.length !== w * h * 4) {
        this.reportOnce('image "' + name + '" came with pixels of the wrong size; not drawn');
        this.images.delete(name);
        return;
      }
      const canvas = document.createElement('canvas');
      canvas.width = w;
      canvas.height = h;
      canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(pixels), w, h), 0, 0);
      this.images.set(name, {canvas: canvas, pixels: new Uint8ClampedArray(pixels), w: w, h: h,
                             tinted: new Map()});
    }

    // The image with the tint's colour multiplied into its pixels (made once per tint; the alpha
    // is applied while drawing).
    tinted(image, rgb) {
      if (rgb === 0xffffff) return image.canvas;
      let copy = image.tinted.get(rgb);
      if (copy) return copy;
      const r = rgb >>> 16, g = (rgb >>> 8) & 255, b = rgb & 255;
      const out = new Uint8ClampedArray(image.pixels);
      for (let i = 0; i < out.length; i += 4) {
        out[i] = (out[i] * r + 127) / 255;
        out[i + 1] = (out[i + 1] * g + 127) / 255;
        out[i + 2] = (out[i + 2] * b + 127) / 255;
      }
      copy = document.createElement('canvas');
      copy.width = image.w;
      copy.height = image.h;
      copy.getContext('2d').putImageData(new ImageData(out, image.w, image.h), 0, 0);
      if (image.tinted.size >= 24) image.tinted.delete(image.tinted.keys().next().value);
      image.tinted.set(rgb, copy);
      return copy;
    }

    image(name, x, y, w, h, tint, rotation) {
      if (!(w > 0) || !(h > 0) || (tint & 255) === 0) return;
      const image = this.images.get(name);
      if (!image) {
        this.reportOnce('image "' + name + '" has no pixels on this page; not drawn');
        return;
      }
      const ctx = this.context;
      const source = this.tinted(image, tint >>> 8);
      ctx.globalAlpha = (tint & 255) / 255;
      ctx.imageSmoothingEnabled = true;
      if (rotation === 0) {
        ctx.drawImage(source, Math.round(x), Math.round(y), Math.round(w), Math.round(h));
      } else {
        ctx.save();
        ctx.translate(x + w / 2, y + h / 2);
        ctx.rotate(rotation * Math.PI / 180);
        ctx.drawImage(source, -w / 2, -h / 2, w, h);
        ctx.restore();
      }
      ctx.globalAlpha = 1;
    }

    // Lines one under the other, each aligned on its own; the block placed in the rect by the
    // vertical alignment, as the window's text library sets it (its line height, its baseline).
    text(text, fontFile, size, color, x, y, w, h, flags, rotation) {
      if (text.length === 0 || size <= 0 || (color & 255) === 0) return;
      const ctx = this.context;
      const bold = (flags & 16) !== 0 || /Bold/.test(fontFile);
      ctx.font = (bold ? 'bold ' : '') + size + 'px "' + kFamily + '", sans-serif';
      ctx.fillStyle = cssColor(color);
      ctx.textBaseline = 'alphabetic';
      ctx.textAlign = 'left';
      const lines = text.split('\n');
      const lineSkip = Math.ceil(size * kLineHeight), ascent = Math.ceil(size * kAscent);
      const block = (lines.length - 1) * lineSkip + lineSkip;
      const horizontal = flags & 3, vertical = (flags >> 2) & 3;
      let top = y;
      if (vertical === 1) top += (h - block) / 2;
      if (vertical === 2) top += h - block;
      let cx = 0, cy = 0;
      if (rotation !== 0) {
        ctx.save();
        cx = x + w / 2;
        cy = y + h / 2;
        ctx.translate(cx, cy);
        ctx.rotate(rotation * Math.PI / 180);
      }
      for (let i = 0; i < lines.length; ++i) {
        const line = lines[i];
        if (line.length === 0) continue;
        const width = this.measure(ctx.font, line);
        let left = x;
        if (horizontal === 1) left += (w - width) / 2;
        if (horizontal === 2) left += w - width;
        let lineTop = top + i * lineSkip;
        if (rotation === 0) {
          left = Math.round(left);
          lineTop = Math.round(lineTop);
        }
        ctx.fillText(line, left - cx, lineTop + ascent - cy);
      }
      if (rotation !== 0) ctx.restore();
    }

    // A line's width in the font set, kept: the same texts come back frame after frame.
    measure(font, line) {
      const key = font + '\n' + line;
      let width = this.widths.get(key);
      if (width === undefined) {
        width = this.context.measureText(line).width;
        if (this.widths.size >= 4096) this.widths.clear();
        this.widths.set(key, width);
      }
      return width;
    }

    pushClip(x, y, w, h) {
      const ctx = this.context;
      const clip = clipIn(x, y, w, h, this.clips.length > 0 ? this.clips[this.clips.length - 1] : null);
      this.clips.push(clip);
      ctx.save();
      if (clip.empty) return;  // drawing inside is skipped instead
      // On the whole pixels the window clips to.
      const l = Math.floor(clip.left), t = Math.floor(clip.top);
      ctx.beginPath();
      ctx.rect(l, t, Math.ceil(clip.right) - l, Math.ceil(clip.bottom) - t);
      ctx.clip();
    }
  }

  // Plays the program's mixer. An AudioWorklet where the page may have one (a secure context: https
  // or this machine); elsewhere (a phone on plain http over the local network) a ScriptProcessor.
  //
  // The worklet asks for blocks on the sound clock (web_audio_worklet.js). While the mixer only repeats
  // itself (the music alone, or nothing), the worklet is handed that loop and plays it on its own: no
  // block is mixed then, and before each of the program's frames the mixer is moved on (Advance) to a
  // little ahead of where the sound has got to. A frame that changes the sound ends the loop at that
  // point, from which the mixer's blocks play again; what the frame started sounds that little later.
  const kLoopLeadFrames = 2048;   // about 46 ms at 44.1 kHz: a frame's time and the message's way
  const kLeaveFrames = 3072;      // mixed at once when a loop ends, what the worklet keeps in hand
  class Sound {
    // `worklet`: the address of the sound thread's module, or a promise of it (keptWorklet).
    constructor(module, worklet) {
      this.module = module;
      this.worklet = worklet;
      this.context = null;
      this.starting = false;
      this.paused = false;
      this.buffer = 0;
      this.bufferFrames = 0;
      this.mixedFrames = 0;  // sound frames handed to the browser so far
      this.requests = 0;     // blocks the worklet asked for
      this.node = null;      // what plays the mixer, once it plays
      this.port = null;      // the worklet's, once it plays
      this.streamAt = null;  // the sound clock's frame the mixer has got to
      this.loop = null;      // {number, from, start, size} while the worklet plays the mixer's loop
      this.loopsSent = new Set();
      this.info = 0;
    }

    get looping() {
      return this.loop !== null;
    }

    // The mixer's steady loop as the program answers it: its number (0: none), start and size.
    steady() {
      const m = this.module;
      if (!this.info) this.info = m._malloc(16);
      const number = m._mergeline_sound_steady(this.info);
      return {number: number, start: m.HEAPF64[this.info >> 3], size: m.HEAPF64[(this.info >> 3) + 1]};
    }

    // Mixes `frames` from the sound clock's frame the mixer is at and sends them; a block that ends
    // a loop says so.
    send(frames, leave) {
      const samples = new Float32Array(this.mix(frames));  // a copy: the memory stays here
      const message = {start: this.streamAt, samples: samples};
      if (leave) message.leave = this.streamAt;
      this.port.postMessage(message, [samples.buffer]);
      this.streamAt += frames;
    }

    request(from, frames) {
      ++this.requests;
      if (this.loop) return;  // asked before the worklet had the loop
      if (this.streamAt === null) this.streamAt = from;
      // The worklet went on without the blocks it missed (a page that was busy): so does the mixer.
      if (from > this.streamAt) {
        this.module._mergeline_sound_advance(from - this.streamAt);
        this.streamAt = from;
      }
      if (from + frames > this.streamAt) this.send(from + frames - this.streamAt, false);
      this.enterLoop();
    }

    enterLoop() {
      const steady = this.steady();
      if (!steady.number) return;
      if (!this.loopsSent.has(steady.number)) {
        const m = this.module;
        const pointer = m._malloc(steady.size * 4);
        m._mergeline_sound_loop_frames(pointer, steady.size);
        const frames = new Float32Array(m.HEAPF32.subarray(pointer >> 2, (pointer >> 2) + steady.size));
        m._free(pointer);
        this.port.postMessage({number: steady.number, loopFrames: frames}, [frames.buffer]);
        this.loopsSent.add(steady.number);
      }
      this.loop = {number: steady.number, from: this.streamAt, start: steady.start, size: steady.size};
      this.port.postMessage({loop: steady.number, from: this.streamAt, start: steady.start});
    }

    // Whether the mixer still repeats the loop the worklet plays, from where it has got to.
    stillLooping() {
      const steady = this.steady();
      const loop = this.loop;
      return steady.number === loop.number &&
             steady.start === (loop.start + (this.streamAt - loop.from)) % loop.size;
    }

    leaveLoop() {
      this.loop = null;
      this.send(kLeaveFrames, true);
      this.enterLoop();
    }

    // Around each of the program's frames (where the game changes its sound).
    beforeFrame() {
      if (!this.loop) return;
      if (!this.stillLooping()) {
        this.leaveLoop();
        return;
      }
      const ahead = Math.ceil(this.context.currentTime * this.context.sampleRate) + kLoopLeadFrames;
      if (ahead > this.streamAt) {
        this.module._mergeline_sound_advance(ahead - this.streamAt);
        this.streamAt = ahead;
      }
    }

    afterFrame() {
      if (this.loop && !this.stillLooping()) this.leaveLoop();
    }

    // Fills `frames` interleaved stereo frames from the mixer; answers a view of the program's memory,
    // valid until the next call into it.
    mix(frames) {
      const m = this.module;
      if (frames > this.bufferFrames) {
        if (this.buffer) m._free(this.buffer);
        this.buffer = m._malloc(frames * 8);
        this.bufferFrames = frames;
      }
      m._mergeline_mix(this.buffer, frames);
      this.mixedFrames += frames;
      return m.HEAPF32.subarray(this.buffer >> 2, (this.buffer >> 2) + frames * 2);
    }

    // Browsers let sound start only from a touch or a click: called on every one until it runs.
    async start() {
      if (this.context) {
        if (!this.paused && this.context.state !== 'running') this.context.resume();
        return;
      }
      if (this.starting || typeof AudioContext === 'undefined') return;
      this.starting = true;
      const rate = this.module._mergeline_sample_rate();
      let context;
      try {
        context = new AudioContext({sampleRate: rate, latencyHint: 'interactive'});
      } catch (e) {
        console.warn('mergeline: no sound (' + e + ')');
        return;
      }
      this.context = context;
      try {
        const worklet = context.audioWorklet && (await this.worklet);
        if (worklet) {
          await context.audioWorklet.addModule(worklet);
          const node = new AudioWorkletNode(context, 'mergeline-mixer', {
            numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
          node.port.onmessage = (event) => this.request(event.data.from, event.data.frames);
          this.port = node.port;
          this.node = node;
          node.connect(context.destination);
        } else {
          const node = context.createScriptProcessor(1024, 0, 2);
          node.onaudioprocess = (event) => {
            const out = event.outputBuffer;
            const left = out.getChannelData(0), right = out.getChannelData(1);
            const samples = this.mix(out.length);
            for (let i = 0; i < out.length; ++i) {
              left[i] = samples[2 * i];
              right[i] = samples[2 * i + 1];
            }
          };
          this.node = node;
          node.connect(context.destination);
        }
      } catch (e) {
        console.warn('mergeline: no sound (' + e + ')');
        context.close();
        this.context = null;
        return;
      }
      if (this.paused) context.suspend();
      this.module._mergeline_sound(1);
      if (globalThis.mergelineWeb) mergelineWeb.wake();
    }

    setPaused(paused) {
      this.paused = paused;
      if (!this.context) return;
      if (paused) this.context.suspend(); else this.context.resume();
    }
  }

  // The sound thread's module is asked for at the first touch, which may come long after the start;
  // by then a new build's service worker may have taken over and removed this build's files, and its
  // module need not fit this build's page. So it is fetched as the first frame shows, from the build
  // that served the page, and kept in memory until then: answers a promise of its address (the kept
  // copy's, or `url` itself where it could not be fetched).
  function keptWorklet(url) {
    if (!url || typeof AudioWorkletNode === 'undefined' || typeof fetch !== 'function') return url;
    return fetch(url, {priority: 'low'})
        .then((response) => (response.ok ? response.blob() : null))
        .then((blob) => (blob ? URL.createObjectURL(new Blob([blob], {type: 'text/javascript'})) : url),
              () => url);
  }

  function canvasPoint(canvas, event) {
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return [0, 0];
    return [(event.clientX - box.left) * canvas.width / box.width,
            (event.clientY - box.top) * canvas.height / box.height];
  }

  function loadFonts(fontsUrl, onLoaded) {
    if (typeof FontFace === 'undefined' || !document.fonts) return;
    const faces = [new FontFace(kFamily, 'url(' + fontsUrl + 'DejaVuSans.woff2)', {weight: '400'}),
                   new FontFace(kFamily, 'url(' + fontsUrl + 'DejaVuSans-Bold.woff2)', {weight: '700'})];
    Promise.all(faces.map((face) => face.load().then((loaded) => document.fonts.add(loaded))))
        .then(onLoaded, (e) => console.warn('mergeline: the fonts did not load (' + e + ')'));
  }

  // Registers the service worker `url` once the page is up. The build that served the page at its
  // start (`startWorker`, the worker in control as the page began loading) is compared with the one
  // the last start saw: a different one was updated since, said once; `onBuild(build)` hears it
  // once that is settled (null: not known). A new build's worker that took over meanwhile (the
  // browser looks for one as the page loads) served none of this start's files: it is the next
  // start's, which says it.
  function keepOffline(url, onNotice, startWorker, onBuild) {
    if (!url || !('serviceWorker' in navigator)) return;
    const container = navigator.serviceWorker;
    const kKey = 'mergeline.build';
    const stored = () => {
      try { return localStorage.getItem(kKey); } catch (e) { return null; }
    };
    const store = (build) => {
      try { localStorage.setItem(kKey, build); } catch (e) { /* private mode: said again next time */ }
    };
    const served = !!startWorker;  // this start came from the kept files
    let askedAtStart = served && container.controller === startWorker;
    if (served && !askedAtStart && onBuild) onBuild(null);  // taken over already: not known
    container.addEventListener('message', (event) => {
      const build = event.data && event.data.build;
      if (!build) return;
      const previous = stored();
      if (askedAtStart && event.source === startWorker) {
        askedAtStart = false;
        if (previous && previous !== build && onNotice) onNotice('mergeline was updated');
        store(build);
        if (onBuild) onBuild(build);
      } else if (!previous) {
        store(build);  // the first visit: the new worker holds this page's own files
        if (onBuild) onBuild(build);
      }
    });
    // A worker that takes over during the visit (the first one, or a new build's) answers too; a new
    // build's files run from the next start on.
    container.addEventListener('controllerchange', () => {
      if (container.controller) container.controller.postMessage('build');
    });
    if (container.controller) container.controller.postMessage('build');
    // Every start looks for a new build (the browser's own look on opening the page may wait).
    container.register(url)
        .then((registration) => (served ? registration.update() : null))
        .catch((e) => console.warn('mergeline: the page cannot be kept for use offline or updated (' + e + ')'));
  }

  function mergelineStart(options) {
    const canvas = options.canvas;
    const startWorker = 'serviceWorker' in navigator ? navigator.serviceWorker.controller : null;
    const replayer = new Replayer(canvas);
    const web = {
      replayer: replayer,
      running: false,
      firstFrameMs: null,
      framesShown: 0,
      startBuild: undefined,  // the build whose kept files this start ran, once known (null: never)
      notices: [],       // what the page said to the player (onNotice), in order
      finishedAt: null,
      module: null,
      present(words, bytes) {
        replayer.draw(words, bytes);
        if (web.framesShown++ === 0) {
          web.firstFrameMs = performance.now();
          console.log('mergeline: first frame shown ' + Math.round(web.firstFrameMs) +
                      ' ms after the page started loading');
          // The sound thread's module from the build that served this start: asked for now, before
          // this start looks for a new build, and not before the first frame, which it would slow.
          if (web.sound) web.sound.worklet = keptWorklet(options.workletUrl);
          // After the first frame: the worker's copy of the files does not slow the page's own loading.
          const notice = (text) => {
            web.notices.push(text);
            if (options.onNotice) options.onNotice(text);
          };
          setTimeout(() => keepOffline(options.serviceWorker, notice, startWorker, (build) => {
            web.startBuild = build;
          }), 0);
        }
      },
      startFrames() {
        loop.on = true;
        wake();
      },
      canvasSize() {
        const ratio = window.devicePixelRatio || 1;
        const box = canvas.getBoundingClientRect();
        const width = Math.max(1, Math.round(box.width * ratio));
        const height = Math.max(1, Math.round(box.height * ratio));
        if (canvas.width !== width || canvas.height !== height) {
          canvas.width = width;
          canvas.height = height;
        }
        return [width, height];
      },
      soundPaused(paused) {
        if (web.sound) web.sound.setPaused(paused);
      },
      vibrate(milliseconds) {
        if (navigator.vibrate) navigator.vibrate(milliseconds);
      },
      // What the player passes on (a line and its link): the phone's share sheet where the browser has
      // one, else the clipboard (the older copy command where the page has no clipboard, as over plain
      // http from another machine); the notice says how the copy went. The browser allows either only
      // shortly after a touch or a key, as the game's button press is.
      share(text, link) {
        const whole = link ? text + ' ' + link : text;
        const tell = (line) => options.onNotice && options.onNotice(line);
        const byCommand = () => {
          const focused = document.activeElement;
          const box = document.createElement('textarea');
          box.value = whole;
          box.style.cssText = 'position: fixed; top: 0; opacity: 0';
          document.body.appendChild(box);
          box.select();
          let copied = false;
          try { copied = document.execCommand('copy'); } catch (e) { /* no copy command either */ }
          box.remove();
          if (focused && focused.focus) focused.focus();
          return copied;
        };
        const copy = () => (navigator.clipboard ? navigator.clipboard.writeText(whole) : Promise.reject())
            .then(() => true, byCommand)
            .then((copied) => tell(copied ? 'Copied to the clipboard' : 'The clipboard could not be written'));
        if (!navigator.share) return copy();
        navigator.share(link ? {text: text, url: link} : {text: text}).catch((error) => {
          if (error.name !== 'AbortError') copy();  // the player closing the sheet is no failure
        });
      },
      // What happened in the game, for the screen reader: the live region holds the latest line, with
      // those said in the same moment (a move's line and the level's end come in one frame), so a
      // reader that reads the region as it changes says them all; a line a moment later replaces them. The same text again (a second "No merge")
      // is told apart by a trailing no-break space. Every line is kept in `announced` too.
      announced: [],
      announce(line) {
        web.announced.push(line);
        const region = options.liveRegion;
        if (!region) return;
        const now = performance.now();
        const text = now - (web.announcedAt || -1e9) < kSaidTogetherMs ? region.textContent + '. ' + line : line;
        web.announcedAt = now;
        region.textContent = region.textContent === text ? text + '\u00a0' : text;
      },
      finished() {
        web.finishedAt = performance.now();
      },
      // The picture on the canvas drawn again, whole, on the next frame.
      redrawWhole() {
        replayer.invalidate();
        if (!web.running) return;
        module._mergeline_redraw();
        wake();
      },
      // The program wants its music loop made: in the page's idle time, a few milliseconds at a time
      // between frames (never in one), then a frame starts it. Where the browser tells no idle time,
      // a slice every few frames.
      makeMusic() {
        if (web.musicMaking !== null) return;
        web.musicMaking = performance.now();
        const later = (step) => (typeof requestIdleCallback === 'function' ? requestIdleCallback(step) :
                                                                             setTimeout(() => step(null), 50));
        const step = (deadline) => {
          const ms = deadline ? Math.min(deadline.timeRemaining() - 1, kMusicSliceMs) : kMusicSliceMs / 2;
          if (ms >= 1 && module._mergeline_make_music(ms)) {
            web.musicMadeMs = performance.now() - web.musicMaking;
            wake();
            return;
          }
          later(step);
        };
        later(step);
      },
      musicMaking: null,  // when the music loop's making began
      musicMadeMs: null,  // and how long it took
      // The program's frame timings (logic and shown frames), as an object.
      frameReport() {
        const m = web.module;
        return m ? JSON.parse(m.UTF8ToString(m._mergeline_frame_report())) : null;
      },
    };
    globalThis.mergelineWeb = web;
    // A canvas whose picture the browser dropped (its memory was wanted elsewhere) is drawn whole.
    canvas.addEventListener('contextrestored', () => web.redrawWhole());

    // The frame loop: the program answers when it wants its next frame (WebHost::RunFrame).
    const loop = {on: false, frame: 0, timer: 0, animationFrames: 0, timerFrames: 0};
    web.loop = loop;
    const runFrame = (fromTimer) => {
      loop.frame = 0;
      loop.timer = 0;
      if (fromTimer) ++loop.timerFrames; else ++loop.animationFrames;
      const sound = web.sound;
      if (sound) sound.beforeFrame();
      const next = module._mergeline_frame(fromTimer ? 1 : 0);
      if (sound) sound.afterFrame();
      if (next === 0) loop.frame = requestAnimationFrame(() => runFrame(false));
      else if (next > 0) loop.timer = setTimeout(() => runFrame(true), next);
    };
    // Something the game should see now: the next frame on the next animation frame.
    const wake = () => {
      if (!loop.on || loop.frame) return;
      clearTimeout(loop.timer);
      loop.timer = 0;
      loop.frame = requestAnimationFrame(() => runFrame(false));
    };
    web.wake = wake;

    const module = {
      arguments: options.arguments || [],
      canvas: canvas,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => {
        if (options.onError) options.onError('The game stopped: ' + what);
      },
    };
    web.module = module;
    // The program's functions exist as names from the start, but answer only once it runs.
    const started = () => web.running;

    const kinds = {pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3};
    const onPointer = (event) => {
      event.preventDefault();
      if (!started()) return;
      const kind = kinds[event.type];
      if (kind === 0) {
        // The pointer's moves keep coming here even once it leaves the canvas.
        try { canvas.setPointerCapture(event.pointerId); } catch (e) { /* already gone */ }
      }
      if (kind === 0 || kind === 2) web.sound.start();
      const [x, y] = canvasPoint(canvas, event);
      module._mergeline_pointer(kind, event.pointerId, x, y);
      wake();
    };
    for (const type of Object.keys(kinds)) canvas.addEventListener(type, onPointer, {passive: false});
    // No scrolling, zooming or menus from touches on the game.
    for (const type of ['touchstart', 'touchmove', 'touchend', 'contextmenu', 'gesturestart'])
      canvas.addEventListener(type, (event) => event.preventDefault(), {passive: false});

    const hidden = (isHidden) => {
      if (!started()) return;
      module._mergeline_hidden(isHidden ? 1 : 0);
      if (!isHidden) wake();
    };
    // The keys the game plays by, in the order of the program's own list (engine/drawing/keys.h). The
    // page takes them from the browser (no scrolling, no focus moving away), unless a modifier other
    // than Shift is held: those stay the browser's shortcuts.
    const keyCodes = {ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3, Tab: 4, Enter: 5, ' ': 6,
                      Spacebar: 6, Escape: 7, Esc: 7};
    const onKey = (event) => {
      const code = keyCodes[event.key];
      if (code === undefined || event.ctrlKey || event.altKey || event.metaKey) return;
      event.preventDefault();
      // A held arrow or Tab keeps stepping; a held Space, Enter or Escape acts once.
      if (event.repeat && code >= 5) return;
      if (!started()) return;
      web.sound.start();
      module._mergeline_key(code, event.shiftKey ? 1 : 0);
    };
    document.addEventListener('keydown', onKey);
    for (const type of ['keydown', 'keyup']) document.addEventListener(type, wake);
    window.addEventListener('resize', wake);
    document.addEventListener('visibilitychange', () => hidden(document.visibilityState === 'hidden'));
    window.addEventListener('pagehide', () => hidden(true));
    window.addEventListener('pageshow', (event) => {
      if (event.persisted) hidden(document.visibilityState === 'hidden');
    });

    module.onRuntimeInitialized = () => {
      web.sound = new Sound(module, options.workletUrl);
      web.running = true;
    };
    loadFonts(options.fontsUrl || 'fonts/', () => {
      replayer.invalidate();
      if (!started()) return;
      module._mergeline_redraw();
      wake();
    });

    globalThis.Module = module;
    const script = document.createElement('script');
    script.src = options.script;
    script.async = true;
    script.onerror = () => {
      if (options.onError) options.onError('The game could not be loaded (' + options.script + ').');
    };
    document.body.appendChild(script);
    return web;
  }

  globalThis.mergelineStart = mergelineStart;
  if (typeof module !== 'undefined') module.exports = {Replayer: Replayer};
})();
