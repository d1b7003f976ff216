// How long the page's frames wait while a large promotion feed is read, and how large the
// page's memory (the wasm heap) grows: the feeds of tests/web/feed.test.mjs (7.4 MB and 8 MiB of
// games, 8 MiB of empty elements) served to the page, the time between animation frames watched
// from the answer until the promoted app is drawn (or the feed refused). Chromium's headless
// frames come on a 60 Hz beat: a frame that runs long shows as a wait of 33, 50, 67 ms ...
// The goals: no wait over 50 ms, the heap under 200 MB.
//
//   node bench/web/feed.mjs [ROUNDS]   (default 3; after scripts/web --no-serve)
import fs from 'node:fs';
import path from 'node:path';
import {launchBrowser, servePage, root} from '../../tests/web/browser.mjs';
import {hook, watch} from '../../tests/web/game.mjs';

const rounds = Number(process.argv[2] || 3);

const picture = fs.readFileSync(path.join(root, 'tests/fixtures/png/pattern-40x30-rgb.png'));

// The pictures' address is the server's, known once it runs: the feed holds a placeholder of the
// same length, so its size stays what was asked for.
const imagePlaceholder = 'I'.repeat(48);
const imageUrl = (origin) => (origin + '/promo.png?').padEnd(48, 'x');

function gamesFeed(bytes, games) {
  const head = '<xml><games>', tail = '</games></xml>';
  const per = Math.floor((bytes - head.length - tail.length) / games);
  const parts = [head];
  for (let i = 0; i < games; ++i) {
    const start = `<game><name>Game ${i}</name><url>https://store.test/${i}</url><promotext>`;
    const end = `</promotext><image>${imagePlaceholder}</image></game>`;
    parts.push(start, 'p'.repeat(Math.max(1, per - start.length - end.length)), end);
  }
  parts.push(tail);
  return parts.join('');
}
const feeds = [
  {name: '7.4 MB of games', body: gamesFeed(7400000, 8000), games: 8000},
  {name: '8 MiB of games', body: gamesFeed(8 * 1024 * 1024 - 16, 11100), games: 11100},
  {name: '8 MiB of empty elements',
   body: '<xml><l>' + '<a/>'.repeat(Math.floor((8 * 1024 * 1024 - 36) / 4)) + '</l></xml>'},
];

async function once(feed) {
  let origin = '', release;
  const answered = new Promise((resolve) => { release = resolve; });
  const {server, url} = await servePage({
    '/kids-doctor-config.js': (request, response) => {
      response.writeHead(200, {'Content-Type': 'text/javascript'});
      response.end(`window.kidsDoctorConfig = {promoServer: ${JSON.stringify(origin)}};`);
    },
    '/promo.png': (request, response) => {
      response.writeHead(200, {'Content-Type': 'image/png'}).end(picture);
    },
    '/cpp.php': async (request, response) => {
      await answered;
      response.writeHead(200, {'Content-Type': 'application/xml'})
          .end(feed.body.replaceAll(imagePlaceholder, imageUrl(origin)));
    },
  });
  const {context, close} = await launchBrowser();
  try {
    origin = url.replace(/\/$/, '');
    const page = context.pages()[0] || (await context.newPage());
    const seen = watch(page);
    const game = hook(page);
    await page.addInitScript(() => {
      window.kdGaps = {longest: 0, last: 0, waits: []};
      const tick = (now) => {
        const g = window.kdGaps;
        if (g.last) {
          g.longest = Math.max(g.longest, now - g.last);
          g.waits.push(now - g.last);
        }
        g.last = now;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await page.goto(url + '?size=768x1024');
    await game.ready();
    await game.until(async () => (await game.info()).time > 1, 'the menu');
    await page.evaluate(() => { window.kdGaps.longest = 0; window.kdGaps.waits = []; });
    const start = Date.now();
    release();
    const end = feed.games ? 'image Name ' + origin + '/promo.png' : 'over the reader\'s limits';
    await game.until(async () => seen.logs.some((l) => l.includes(end)), 'the end', 60000);
    const seconds = (Date.now() - start) / 1000;
    await page.waitForTimeout(100);
    const gaps = await page.evaluate(() => window.kdGaps);
    const heap = await page.evaluate(() => HEAPU8.buffer.byteLength);
    const over = gaps.waits.filter((w) => w > 50.5).length;
    return {longest: gaps.longest, frames: gaps.waits.length, over, heap, seconds};
  } finally {
    await close();
    server.close();
  }
}

for (const feed of feeds) {
  const results = [];
  for (let r = 0; r < rounds; ++r) results.push(await once(feed));
  const longest = results.map((x) => x.longest.toFixed(0)).join(', ');
  const heap = Math.max(...results.map((x) => x.heap)) / 1048576;
  console.log(`${feed.name}: longest wait ${longest} ms; waits over 50 ms: ` +
              `${results.map((x) => x.over).join(', ')} of ` +
              `${results.map((x) => x.frames).join(', ')} frames; ` +
              `${results.map((x) => x.seconds.toFixed(1)).join(', ')} s to the end; ` +
              `heap at most ${heap.toFixed(0)} MiB`);
}
