// The page's store when its storage is crowded: a feed of 7.4 MB (under the page's 8 MB cap) is
// kept apart from the settings, and a localStorage the browser will not write to keeps the game
// going from memory until room returns. The sound switch survives a reload either way.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {launchBrowser, servePage, pageFolder, root} from './browser.mjs';
import {hook, watch} from './game.mjs';

const sizeQuery = '?size=768x1024';

if (!fs.existsSync(path.join(pageFolder, 'kids-doctor.html')))
  throw new Error(`no page in ${pageFolder}: build it with scripts/web --no-serve`);

async function open(t, routes = {}) {
  const {server, url} = await servePage(routes);
  const {context, close} = await launchBrowser();
  t.after(async () => {
    await close();
    server.close();
  });
  const page = context.pages()[0] || (await context.newPage());
  return {page, url, seen: watch(page), game: hook(page)};
}

// The settings overlay's sound switch pressed once; resolves once the store reads `sound`.
async function press(game, page, sound) {
  await game.click('soundButton');
  await game.until(async () => (await game.store('bool', 'sound')) === sound, `sound ${sound}`);
  await page.waitForTimeout(100);
}

async function openSettings(game, page) {
  await game.click('settingsButton');
  await page.waitForTimeout(400);
}

// Bytes the page keeps in localStorage, all keys.
const localBytes = (page) => page.evaluate(() => {
  let n = 0;
  for (let i = 0; i < localStorage.length; ++i) {
    const k = localStorage.key(i);
    n += k.length + (localStorage.getItem(k) || '').length;
  }
  return n;
});

test('a 7.4 MB feed is kept apart from the settings, and the sound switch survives a reload',
     async (t) => {
  const picture = fs.readFileSync(path.join(root, 'tests/fixtures/png/pattern-40x30-rgb.png'));
  // Few games with long texts: 7.4 MB of feed in a handful of elements.
  const games = 40;
  const text = 'Splash, soap and rubber ducks! '.repeat(6000);  // 186 KB
  let origin = '';
  let feed = '';
  const routes = {
    '/kids-doctor-config.js': (request, response) => {
      response.writeHead(200, {'Content-Type': 'text/javascript'});
      response.end(`window.kidsDoctorConfig = {promoServer: ${JSON.stringify(origin)}};`);
    },
    '/cpp.php': (request, response) => {
      response.writeHead(200, {'Content-Type': 'application/xml'}).end(feed);
    },
    '/promo.png': (request, response) => {
      response.writeHead(200, {'Content-Type': 'image/png'}).end(picture);
    },
  };
  const {page, url, seen, game} = await open(t, routes);
  origin = url.replace(/\/$/, '');
  let body = '';
  for (let i = 0; i < games; ++i)
    body += `<game><name>Bath Time ${i}</name><url>${origin}/store/${i}</url>` +
            `<promotext>${text}</promotext><image>${origin}/promo.png</image></game>`;
  feed = `<xml><list>${body}</list></xml>`;
  assert.ok(feed.length > 7.3e6 && feed.length < 7.6e6, `${feed.length} bytes of feed`);

  await page.goto(url + sizeQuery);
  await game.ready();
  const promo = await game.until(async () => {
    const stored = await game.store('string', 'cp_app_promo');
    return stored.length > 7e6 && stored;
  }, 'the feed\'s lists to be stored', 30000);
  assert.equal(promo.split('$').length, games);
  // The lists are not in localStorage: its entry only says where they are.
  assert.equal(await page.evaluate(() => localStorage.getItem('kids-doctor:cp_app_promo')), 'x:');
  assert.ok(await localBytes(page) < 64 * 1024, 'localStorage holds only the settings');

  await game.intoRoom();
  await openSettings(game, page);
  await press(game, page, false);
  assert.equal((await game.ask('audio')).music.state, 'paused');
  // The large values are written a moment later: wait until the store has nothing unsaved.
  await game.until(async () => (await page.evaluate(
    () => localStorage.getItem('kids-doctor:sound'))) === 'b:0', 'the switch kept');
  await page.waitForTimeout(500);

  await page.reload();
  await game.ready();
  await game.until(async () => (await game.info()).time > 0.5, 'the menu');
  assert.equal(await game.store('bool', 'sound'), false, 'the switch outlived the reload');
  // The feed of the last visit came back from IndexedDB.
  assert.equal((await game.store('string', 'cp_app_promo')).length, promo.length);
  assert.equal(seen.logs.filter((l) => l.includes('would not keep')).length, 0, seen.logs.join('\n'));
  assert.deepEqual(seen.errors, []);
});

test('with localStorage full from the start the switch and the music follow every press, and ' +
     'the settings are kept once room returns', async (t) => {
  const routes = {
    // Another page of the same site fills the storage before the game's first visit.
    '/fill.html': (request, response) => {
      response.writeHead(200, {'Content-Type': 'text/html'});
      response.end(`<script>
        let n = 0;
        for (let size = 1 << 20; size >= 1; size >>= 1) {
          const block = 'f'.repeat(size);
          try { for (;;) localStorage.setItem('filler:' + n++, block); } catch (e) {}
        }
        document.title = 'filled ' + n;
      </script>`);
    },
    '/favicon.ico': (request, response) => response.writeHead(204).end(),
  };
  const {page, url, seen, game} = await open(t, routes);
  await page.goto(url + 'fill.html');
  assert.match(await page.title(), /^filled \d+$/);
  await page.goto(url + sizeQuery);
  await game.ready();
  // The first launch's settings are in memory: the game reads them as written.
  assert.equal(await game.store('bool', 'sound'), true);
  assert.equal(await game.store('bool', 'isFirst'), true);
  const refusals = () => seen.logs.filter((l) => l.includes('would not keep')).length;
  assert.equal(refusals(), 1, seen.logs.join('\n'));
  assert.equal(await page.evaluate(() => localStorage.getItem('kids-doctor:sound')), null);

  await game.intoRoom();
  await openSettings(game, page);
  const music = [];
  for (const sound of [false, true, false]) {
    await press(game, page, sound);
    music.push((await game.ask('audio')).music.state);
  }
  assert.deepEqual(music, ['paused', 'playing', 'paused']);
  assert.equal(refusals(), 1, 'one line for all the refused writes');

  // Room again; within a minute of the game's clock the store tries once more.
  await page.evaluate(() => {
    for (let i = localStorage.length - 1; i >= 0; --i) {
      const k = localStorage.key(i);
      if (k && k.startsWith('filler:')) localStorage.removeItem(k);
    }
  });
  await page.evaluate(() => window.kidsDoctor.bench.frames(3700, 0));
  await game.until(async () => seen.logs.some((l) => l.includes('keeps this page\'s values again')),
                   'the store to say all is kept');
  assert.equal(await page.evaluate(() => localStorage.getItem('kids-doctor:sound')), 'b:0');
  assert.equal(refusals(), 1);

  await page.reload();
  await game.ready();
  await game.until(async () => (await game.info()).time > 0.5, 'the menu');
  assert.equal(await game.store('bool', 'sound'), false, 'the switch outlived the reload');
  assert.equal(await game.store('bool', 'isFirst'), true, 'no first launch again');
  assert.deepEqual(seen.errors, []);
});
