// A frame of the game in the browser against the same frame natively, side by side, at
// 768 x 1024 in the treatment room after its chart (the screen where the game is played):
//
//   browser: the page's frame probe (window.kidsDoctor.bench.frames): N fixed steps, each run,
//            drawn with WebGL and waited for (a pixel read back, since WebGL's finish() does
//            not wait), in headless Chromium with --disable-gpu,
//            whose WebGL is SwiftShader, a software rasteriser (as llvmpipe is natively);
//   native:  the headless player with --draw-every-frame (each frame drawn on Mesa's llvmpipe
//            and finished), timed on the same script with and without N frames more in the
//            room; the difference over N is one frame.
//
//   node bench/web/frames.mjs [FRAMES]       (default 600)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {launchBrowser, servePage, root} from '../../tests/web/browser.mjs';
import {hook} from '../../tests/web/game.mjs';

const count = Number(process.argv[2] || 600);
const player = process.env.KD_PLAYER || path.join(root, 'build', 'hosts', 'kids-doctor');
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// --- the browser ---------------------------------------------------------------------------
const {server, url} = await servePage();
const {context, close} = await launchBrowser();
const page = context.pages()[0] || (await context.newPage());
await page.goto(url + '?size=768x1024&seed=7');
const game = hook(page);
await game.ready();
const room = await game.intoRoom();
await page.waitForTimeout(1000);
// Five rounds (the page's own frames run between them); the clock the page has is coarse
// (0.1 ms), so each round is timed whole.
const rounds = [];
for (let i = 0; i < 5; ++i)
  rounds.push((await page.evaluate((n) => window.kidsDoctor.bench.frames(n), count)) / count);
const quads = (await game.info()).quads;
await close();
server.close();
const browserMs = median(rounds);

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
const without = [], withFrames = [];
for (let i = 0; i < 5; ++i) {
  without.push(timed(toRoom));
  withFrames.push(timed(toRoom + `wait ${count / 60}\n`));
}
fs.rmSync(work, {recursive: true, force: true});
const nativeMs = (median(withFrames) - median(without)) / count;

console.log(`a frame at 768 x 1024 in ${room} (${quads} quads), run + drawn + finished:`);
console.log(`  browser (Chromium, WebGL on SwiftShader): median ${browserMs.toFixed(2)} ms ` +
            `of 5 rounds of ${count} frames`);
console.log(`  native (player --draw-every-frame, llvmpipe): ${nativeMs.toFixed(2)} ms ` +
            `(${count} frames, median of 5 runs each way)`);
console.log(`  browser / native: ${(browserMs / nativeMs).toFixed(2)}`);
