// Start-up of the page to the main menu: from the navigation's start to the first frame of the
// main menu drawn with its pictures (every picture of the menu is decoded before that frame is
// drawn: the packaged pictures decode when first drawn). Each run is a new browser with a new
// empty profile (nothing cached), over the loopback.
//
//   node bench/web/startup.mjs [RUNS]        (default 7; the median and the range are printed)
import {launchBrowser, servePage} from '../../tests/web/browser.mjs';

const runs = Number(process.argv[2] || 7);
const {server, url} = await servePage();
const times = [];
for (let i = 0; i < runs; ++i) {
  const {context, close} = await launchBrowser();
  const page = context.pages()[0] || (await context.newPage());
  await page.goto(url + '?size=768x1024');
  await page.waitForFunction(() => window.kidsDoctor && window.kidsDoctor.test.ready(), null,
                             {timeout: 60000});
  // performance.now() counts from the navigation's start.
  const at = await page.evaluate(() => ({
    firstFrame: window.kidsDoctor.test.firstFrameAt(),
    scene: window.kidsDoctor.test.info().scene,
  }));
  if (at.scene !== 'HelloWorld') throw new Error(`the first frame was ${at.scene}`);
  times.push(at.firstFrame);
  await close();
}
server.close();
times.sort((a, b) => a - b);
const median = times[Math.floor(times.length / 2)];
console.log(`start-up to the main menu's first frame, ${runs} runs: median ${median.toFixed(0)} ms ` +
            `(${times[0].toFixed(0)} .. ${times[times.length - 1].toFixed(0)} ms)`);
