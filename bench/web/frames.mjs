// A frame of the game in the browser against the same frame natively, side by side, at
// 768 x 1024 in the treatment room after its chart (the screen where the game is played).
//
//   browser: the page's frame probe (window.kidsDoctor.bench.frames) in headless Chromium:
//            N fixed steps, each run and drawn with WebGL, timed two ways: "in a row" (the GPU
//            waited for once after the last frame, as a page's frames follow one another) and
//            "each waited for" (a pixel read back after every frame: WebGL's finish() does not
//            wait, and the read adds a round trip to the browser's GPU process). WebGL is
//            rasterised by Mesa's llvmpipe through ANGLE's EGL backend, as natively, and, for
//            reference, by SwiftShader (Chromium's own software rasteriser, what the tests use).
//   native:  the headless player with --draw-every-frame (each frame drawn on Mesa's llvmpipe
//            and finished), timed on the same script with and without N frames more in the
//            room; the difference over N is one frame.
// Both redraw only what changed (the page's canvas keeps its pixels, as the player's
// framebuffer does). Each of the five turns times the browser both ways and the native frame,
// one after the other, and its ratios are taken at once, so a changing load moves both alike;
// the figures are the medians of the turns.
//
//   node bench/web/frames.mjs [FRAMES]       (default 1200; after scripts/web --no-serve and the
//                                             normal build)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {launchBrowser, servePage, root} from '../../tests/web/browser.mjs';
import {hook} from '../../tests/web/game.mjs';

const count = Number(process.argv[2] || 1200);
const player = process.env.KD_PLAYER || path.join(root, 'build', 'hosts', 'kids-doctor');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// --- natively ------------------------------------------------------------------------------
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kd-bench-frames-'));
const toRoom = 'seed 7\nlaunch\nwait 1.5\ntap @playItem\nwait 2.5\ntap @playItem\nwait 2.5\n' +
               'tap @continueButton\nwait 1\n';
const timed = (script) => {
  const file = path.join(work, 'run.kdscript');
  fs.writeFileSync(file, script);
  const start = process.hrtime.bigint();
  execFileSync(player, ['--headless', file, '--draw-every-frame', '--trace', path.join(work, 't')]);
  return Number(process.hrtime.bigint() - start) / 1e6;
};
// One native frame: the run with N frames more in the room less the run without.
const nativeFrame = () => (timed(toRoom + `wait ${count / 60}\n`) - timed(toRoom)) / count;

// --- the browser, in turns with the native frame ----------------------------------------------
const {server, url} = await servePage();
async function inBrowser(rasteriser) {
  const {context, close} = await launchBrowser({rasteriser});
  try {
    const page = context.pages()[0] || (await context.newPage());
    await page.goto(url + '?size=768x1024&seed=7');
    const game = hook(page);
    await game.ready();
    const renderer = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl');
      const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
      return info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown';
    });
    const room = await game.intoRoom();
    await page.waitForTimeout(1000);
    // Five turns (the page's own frames run between them); the page's clock is coarse
    // (0.1 ms), so each round is timed whole.
    const round = (parts) => page.evaluate(([n, p]) => window.kidsDoctor.bench.frames(n, p),
                                           [count, parts]);
    const inRow = [], waited = [], natives = [], inRowRatio = [], waitedRatio = [];
    for (let i = 0; i < 5; ++i) {
      const a = (await round(3)) / count;
      const b = (await round(2)) / count;
      const n = nativeFrame();
      inRow.push(a);
      waited.push(b);
      natives.push(n);
      inRowRatio.push(a / n);
      waitedRatio.push(b / n);
    }
    const quads = (await game.info()).quads;
    return {renderer, room, quads, inRow: median(inRow), waited: median(waited),
            native: median(natives), inRowRatio: median(inRowRatio),
            waitedRatio: median(waitedRatio)};
  } finally {
    await close();
  }
}
const browsers = {};
for (const rasteriser of ['llvmpipe', 'swiftshader']) {
  try {
    browsers[rasteriser] = await inBrowser(rasteriser);
  } catch (e) {
    browsers[rasteriser] = {error: e.message.split('\n')[0]};
  }
}
server.close();
fs.rmSync(work, {recursive: true, force: true});

console.log(`a frame at 768 x 1024 in the room, run + drawn + finished (${count} frames), ` +
            'medians of 5 turns:');
for (const [rasteriser, b] of Object.entries(browsers)) {
  if (b.error) {
    console.log(`  browser on ${rasteriser}: not measured (${b.error})`);
    continue;
  }
  console.log(`  browser on ${rasteriser} (${b.renderer}), ${b.room}, ${b.quads} quads:`);
  console.log(`    in a row ${b.inRow.toFixed(2)} ms (${b.inRowRatio.toFixed(2)} x native), ` +
              `each waited for ${b.waited.toFixed(2)} ms (${b.waitedRatio.toFixed(2)} x native); ` +
              `native (player --draw-every-frame, llvmpipe) ${b.native.toFixed(2)} ms`);
}
