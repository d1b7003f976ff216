// The promoted app's picture at the largest size the page takes (4096 x 4096): saved as the
// bytes that came and shown in the pop-up from pixels the browser decoded at the size shown.
// (What it costs the page's frames and memory: bench/web/promo-picture.mjs.)
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {launchBrowser, servePage, pageFolder, root} from './browser.mjs';
import {hook, watch} from './game.mjs';
import {solidPng} from './bigpng.mjs';

if (!fs.existsSync(path.join(pageFolder, 'kids-doctor.html')))
  throw new Error(`no page in ${pageFolder}: build it with scripts/web --no-serve`);

test('a 4096 x 4096 picture is saved as it came and shown in the pop-up', async (t) => {
  const picture = solidPng(4096, 4096, [230, 20, 200]);
  let origin = '';
  const routes = {
    '/kids-doctor-config.js': (request, response) => {
      response.writeHead(200, {'Content-Type': 'text/javascript'});
      response.end(`window.kidsDoctorConfig = {promoServer: ${JSON.stringify(origin)}};`);
    },
    '/cpp.php': (request, response) => {
      response.writeHead(200, {'Content-Type': 'application/xml'});
      response.end(`<xml><list><game><name>Big Picture</name><url>${origin}/store</url>` +
                   `<promotext>Large!</promotext><image>${origin}/big.png</image></game>` +
                   '</list></xml>');
    },
    '/big.png': (request, response) => {
      response.writeHead(200, {'Content-Type': 'image/png'}).end(picture);
    },
  };
  const {server, url} = await servePage(routes);
  const {context, close} = await launchBrowser();
  t.after(async () => {
    await close();
    server.close();
  });
  origin = url.replace(/\/$/, '');
  const page = context.pages()[0] || (await context.newPage());
  const seen = watch(page);
  const game = hook(page);
  await page.goto(url + '?size=768x1024');
  await game.ready();
  const saved = await game.until(async () => {
    const p = await game.store('string', 'APPP_TO_SHOW_IMAGE_BUFFER');
    return /^\/data\/img\d+\.png$/.test(p) && p;
  }, 'the picture to be saved');
  const file = await page.evaluate((p) => Array.from(FS.readFile(p)), saved);
  assert.ok(Buffer.from(file).equals(picture), 'the file is the bytes that came');

  await game.hideAndShow();
  let last = null;
  await game.until(async () => {
    const c = await game.ask('centre', 'okButton');
    const resting = c && last && c.y > 0 && c.y < 1024 && c.x === last.x && c.y === last.y;
    last = c;
    return resting;
  }, 'the pop-up', 12000);
  const centre = await game.ask('centre', 'picture');
  assert.ok(centre, 'the pop-up has its picture');
  // Its pixels come from the browser's decoder a moment after the board.
  const colourAtCentre = async () => {
    const shot = await page.evaluate(() => window.kidsDoctor.test.snapshot());
    const rgba = Buffer.from(shot.rgba, 'base64');
    const at = (Math.round(shot.height - centre.y) * shot.width + Math.round(centre.x)) * 4;
    return Array.from(rgba.subarray(at, at + 3));
  };
  const near = (pixel) => Math.abs(pixel[0] - 230) <= 8 && Math.abs(pixel[1] - 20) <= 8 &&
                          Math.abs(pixel[2] - 200) <= 8;
  await game.until(async () => near(await colourAtCentre()), 'the picture\'s colour', 10000);
  assert.deepEqual(seen.errors, []);
});

// The files that crashed, hung or exhausted the old picture decoder, each served as the
// picture in turn: the page refuses each with one line and saves nothing.
test('the hostile pictures are refused with one line each and nothing is saved', async (t) => {
  const fixtures = fs.readdirSync(path.join(root, 'tests/fixtures/hostile'))
                     .filter((f) => /\.(png|gif)$/.test(f)).sort();
  assert.ok(fixtures.length >= 5);
  let origin = '';
  let body = null;
  const routes = {
    '/kids-doctor-config.js': (request, response) => {
      response.writeHead(200, {'Content-Type': 'text/javascript'});
      response.end(`window.kidsDoctorConfig = {promoServer: ${JSON.stringify(origin)}};`);
    },
    '/cpp.php': (request, response) => {
      response.writeHead(200, {'Content-Type': 'application/xml'});
      response.end(`<xml><list><game><name>Hostile</name><url>${origin}/store</url>` +
                   `<promotext>p</promotext><image>${origin}/p.png</image></game></list></xml>`);
    },
    '/p.png': (request, response) => {
      response.writeHead(200, {'Content-Type': 'image/png'}).end(body);
    },
  };
  const {server, url} = await servePage(routes);
  const {context, close} = await launchBrowser();
  t.after(async () => {
    await close();
    server.close();
  });
  origin = url.replace(/\/$/, '');
  const page = context.pages()[0] || (await context.newPage());
  const seen = watch(page);
  const game = hook(page);
  const refused = () => seen.logs.filter((l) => l.startsWith('kids-doctor: image: refused'));
  body = fs.readFileSync(path.join(root, 'tests/fixtures/hostile', fixtures[0]));
  await page.goto(url + '?size=768x1024');
  await game.ready();
  for (let i = 0; i < fixtures.length; ++i) {
    body = fs.readFileSync(path.join(root, 'tests/fixtures/hostile', fixtures[i]));
    // The device answer again: the feed, then this picture.
    if (i > 0)
      await page.evaluate(() => Module.ccall('kd_web_call_selector', null, ['string', 'string'],
                                             ['HelloWorldSelectors', 'getInformationOfDevice']));
    await game.until(async () => refused().length === i + 1, `${fixtures[i]} to be refused`);
    const saved = await game.store('string', 'APPP_TO_SHOW_IMAGE_BUFFER');
    assert.match(saved, /^\/data\/img\d+\.png$/);
    assert.equal(await page.evaluate((p) => FS.analyzePath(p).exists, saved), false, fixtures[i]);
  }
  assert.equal(refused().length, fixtures.length, refused().join('\n'));
  assert.deepEqual(seen.errors, []);
});
