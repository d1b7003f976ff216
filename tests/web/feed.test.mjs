// Large promotion feeds in the page: one of 7.4 MB and one of 8 MiB (the most games within the
// reader's limits) are read in pieces between frames while the game runs, and their games
// stored and drawn from; one of 8 MiB of empty elements is refused before the browser parses it,
// with one line, and the game list stays as it was. (How long a frame waits for them, and the
// page's memory: bench/web/feed.mjs.)
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {launchBrowser, servePage, pageFolder, root} from './browser.mjs';
import {hook, watch} from './game.mjs';

if (!fs.existsSync(path.join(pageFolder, 'kids-doctor.html')))
  throw new Error(`no page in ${pageFolder}: build it with scripts/web --no-serve`);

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

function emptiesFeed(bytes) {
  return '<xml><l>' + '<a/>'.repeat(Math.floor((bytes - 20) / 4)) + '</l></xml>';
}

const feeds = [
  {name: '7.4 MB of games', body: gamesFeed(7400000, 8000), games: 8000},
  {name: '8 MiB of games', body: gamesFeed(8 * 1024 * 1024 - 16, 11100), games: 11100},
  {name: '8 MiB of empty elements', body: emptiesFeed(8 * 1024 * 1024 - 16), games: 0},
];

async function readFeed(feed, onReady) {
  let origin = '';
  let release;
  const answered = new Promise((resolve) => { release = resolve; });
  const routes = {
    '/kids-doctor-config.js': (request, response) => {
      response.writeHead(200, {'Content-Type': 'text/javascript'});
      response.end(`window.kidsDoctorConfig = {promoServer: ${JSON.stringify(origin)}};`);
    },
    '/promo.png': (request, response) => {
      response.writeHead(200, {'Content-Type': 'image/png'}).end(picture);
    },
    '/cpp.php': async (request, response) => {
      // Held until the page is ready to watch.
      await answered;
      response.writeHead(200, {'Content-Type': 'application/xml'});
      response.end(feed.body.replaceAll(imagePlaceholder, imageUrl(origin)));
    },
  };
  const {server, url} = await servePage(routes);
  const {context, close} = await launchBrowser();
  const done = async () => {
    await close();
    server.close();
  };
  origin = url.replace(/\/$/, '');
  const page = context.pages()[0] || (await context.newPage());
  const seen = watch(page);
  const game = hook(page);
  await page.goto(url + '?size=768x1024');
  await game.ready();
  await game.until(async () => (await game.info()).time > 1, 'the menu');
  if (onReady) await onReady(page);
  const framesBefore = (await game.info()).frames;
  release();
  if (feed.games) {
    await game.until(async () => seen.logs.some((l) => l.includes(`TotalApp    ${feed.games}`)),
                     'the feed\'s games', 60000);
    await game.until(async () => seen.logs.some((l) => l.includes('image Name ' + origin + '/promo.png')),
                     'the promoted app drawn', 60000);
  } else {
    await game.until(async () => seen.logs.some((l) => l.includes('over the reader\'s limits')),
                     'the refusal', 60000);
  }
  const frames = (await game.info()).frames - framesBefore;
  return {page, game, seen, frames, done};
}

for (const feed of feeds) {
  test(`a feed of ${feed.name} is read while the game runs`, async (t) => {
    assert.ok(feed.body.length <= 8 * 1024 * 1024, 'under the page\'s own cap');
    const {game, seen, frames, done} = await readFeed(feed);
    t.after(done);
    if (feed.games) {
      // Read in pieces: many frames ran between the answer and the draw.
      assert.ok(frames > 10, `${frames} frames`);
      const names = await game.store('string', 'cp_app_name');
      assert.ok(names.startsWith('Game 0$Game 1$'), names.slice(0, 40));
      assert.equal(names.split('$').length, feed.games);
      assert.match(await game.store('string', 'APPP_TO_SHOW_NAME'), /^Game \d+$/);
    } else {
      assert.equal(seen.logs.filter((l) => l.includes('over the reader\'s limits')).length, 1);
      assert.ok(seen.logs.some((l) => l.includes('(more than 100000 nodes); the stored list stays')));
      assert.equal(await game.store('string', 'cp_app_name'), '');
    }
    assert.deepEqual(seen.errors, []);
  });
}

test('the page\'s XML reader stops at its limits', async (t) => {
  const {server, url} = await servePage();
  const {context, close} = await launchBrowser();
  t.after(async () => {
    await close();
    server.close();
  });
  const page = context.pages()[0] || (await context.newPage());
  const game = hook(page);
  await page.goto(url + '?size=768x1024');
  await game.ready();
  const cases = [
    {xml: '<a>' + '<b/>'.repeat(100001) + '</a>', error: 'more than 100000 nodes'},
    {xml: '<a>'.repeat(65) + '</a>'.repeat(65), error: 'elements nested more than 64 deep'},
    {xml: '<a>' + '<b/>'.repeat(99999) + '</a>', tree: true},
    {xml: '<a>'.repeat(64) + '</a>'.repeat(64), tree: true},
  ];
  for (const c of cases) {
    const result = await game.ask('xml', c.xml);
    if (c.tree) assert.ok(result.tree, `${c.xml.slice(0, 20)}...: ${result.error}`);
    else assert.equal(result.error, c.error);
  }
});
