// What the promoted app's picture costs the page at the largest size it takes (4096 x 4096, a
// 50 KB PNG of one colour): the longest gap between the page's frames while the feed and the
// picture arrive, are checked and saved, and while the pop-up opens with it; and the page's
// memory (the wasm heap, which never shrinks) before and after. Prints one JSON line.
//
//   node bench/web/promo-picture.mjs [SIDE]     (default 4096; after scripts/web --no-serve;
//                                                KD_WEB_PAGE=folder measures another build)
import {launchBrowser, servePage} from '../../tests/web/browser.mjs';
import {hook} from '../../tests/web/game.mjs';
import {solidPng} from '../../tests/web/bigpng.mjs';

const side = Number(process.argv[2] || 4096);
const picture = solidPng(side, side, [230, 20, 200]);
let origin = '';
const routes = {
  '/kids-doctor-config.js': (request, response) => {
    response.writeHead(200, {'Content-Type': 'text/javascript'});
    response.end(`window.kidsDoctorConfig = {promoServer: ${JSON.stringify(origin)}};`);
  },
  '/cpp.php': (request, response) => {
    response.writeHead(200, {'Content-Type': 'application/xml'});
    response.end(`<xml><list><game><name>Big Picture</name><url>${origin}/store</url>` +
                 `<promotext>Large!</promotext><image>${origin}/big.png</image></game></list></xml>`);
  },
  '/big.png': (request, response) => {
    response.writeHead(200, {'Content-Type': 'image/png'}).end(picture);
  },
};
const {server, url} = await servePage(routes);
origin = url.replace(/\/$/, '');
const {context, close} = await launchBrowser();
const mib = (bytes) => Math.round(bytes / 1048576 * 10) / 10;
try {
  const page = context.pages()[0] || (await context.newPage());
  const game = hook(page);
  await page.goto(url + '?size=768x1024');
  await game.ready();
  // Every gap between two animation frames of the page, the longest kept.
  await page.evaluate(() => {
    window.kdGaps = {longest: 0, last: 0};
    const tick = (t) => {
      const g = window.kdGaps;
      if (g.last) g.longest = Math.max(g.longest, t - g.last);
      g.last = t;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  const heap = () => page.evaluate(() => HEAPU8.length);
  const longest = async () => {
    const ms = await page.evaluate(() => window.kdGaps.longest);
    await page.evaluate(() => { window.kdGaps.longest = 0; });
    return Math.round(ms * 10) / 10;
  };
  const heapBefore = await heap();
  await game.until(async () => /img\d+\.png$/.test(await game.store('string', 'APPP_TO_SHOW_IMAGE_BUFFER')),
                   'the picture to be saved', 30000);
  await page.waitForTimeout(1000);
  const downloadGap = await longest();
  await game.hideAndShow();
  let last = null;
  await game.until(async () => {
    const c = await game.ask('centre', 'okButton');
    const resting = c && last && c.y > 0 && c.y < 1024 && c.x === last.x && c.y === last.y;
    last = c;
    return resting;
  }, 'the pop-up', 15000);
  await page.waitForTimeout(1000);
  const popupGap = await longest();
  const heapAfter = await heap();
  console.log(JSON.stringify({picture: `${side}x${side}`, pngBytes: picture.length,
                              longestFrameGapMs: {download: downloadGap, popup: popupGap},
                              heapMiB: {before: mib(heapBefore), after: mib(heapAfter)}}));
} finally {
  await close();
  server.close();
}
