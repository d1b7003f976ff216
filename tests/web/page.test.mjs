// The game in a real headless Chromium (Debian's), as a player with a mouse meets it: the page
// loads clean, on a tablet's window and a phone's, downloading only the pictures its window
// draws; the menus lead into a room, the first tool does its task, the settings outlive a
// reload, the main menu looks as the headless player draws it, the promotion feed and its
// picture come over HTTP, Escape and the back gesture are the back key, and the grown-ups' gate
// takes no cancelled or wandering pointer as a tap.
import test from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {PNG} from 'pngjs';
import {launchBrowser, servePage, pageFolder, root} from './browser.mjs';
import {hook, watch} from './game.mjs';

const sizeQuery = '?size=768x1024';
// The design's tablet and the phone most families own.
const sizes = ['768x1024', '390x844'];

if (!fs.existsSync(path.join(pageFolder, 'kids-doctor.html')))
  throw new Error(`no page in ${pageFolder}: build it with scripts/web --no-serve`);

// A browser with a new empty profile and the page served, for one test.
async function open(t, routes = {}, browser = {}) {
  const {server, url} = await servePage(routes);
  const {context, close} = await launchBrowser(browser);
  t.after(async () => {
    await close();
    server.close();
  });
  const page = context.pages()[0] || (await context.newPage());
  return {page, context, url, seen: watch(page), game: hook(page)};
}

for (const size of sizes) {
  test(`at ${size} the page loads to the main menu with no console error`, async (t) => {
    const {page, url, seen, game} = await open(t);
    await page.goto(url + `?size=${size}`);
    await game.ready();
    assert.equal(await page.isVisible('#loading'), false, 'the loading bar is gone');
    await game.until(async () => (await game.info()).time > 2, 'two seconds of the menu');
    const state = await game.state();
    assert.equal(state.layer, 'HelloWorld');
    const messages = await page.evaluate(() => window.kidsDoctorBridge.messages.map((m) => m.name));
    assert.deepEqual(messages.slice(0, 3), ['startFlurry', 'getInformationOfDevice', 'callChartBoast']);
    // Every message is on the console as the desktop prints it.
    assert.ok(seen.logs.includes('bridge: startFlurry {"screenName":"Velkari - Splash"}'));
    // The device answer went through the store and the selector: the game asked for the feed
    // (and, with no server set, says so).
    assert.ok(seen.logs.includes('kids-doctor: Called from native environment'));
    assert.match(await game.store('string', 'UUID'), /^[0-9A-F-]{36}$/);
    assert.deepEqual(seen.errors, []);
  });
}

for (const size of sizes) {
  test(`at ${size} a click through the menus reaches a room, and the first tool washes`,
       async (t) => {
    const {page, url, seen, game} = await open(t);
    await page.goto(url + `?size=${size}`);
    await game.ready();
    const room = await game.intoRoom();
    assert.match(room, /^char[1-4]GamePlay$/);
    let fields = (await game.state()).fields;
    assert.equal(fields.washCompleted, false);
    assert.deepEqual(fields.basicTaskActive, [true, false, false, false, false]);
    await game.wash();
    fields = (await game.state()).fields;
    assert.equal(fields.washCompleted, true);
    assert.deepEqual(fields.dirtCleared, [true, true, true, true]);
    // The next task is due.
    assert.deepEqual(fields.basicTaskActive, [false, true, false, false, false]);
    assert.deepEqual(seen.errors, []);
  });
}

test('sound starts with the first gesture, and a reload keeps the sound switch as set',
     async (t) => {
  const {page, url, game} = await open(t);
  const audio = () => game.ask('audio');
  await page.goto(url + sizeQuery);
  await game.ready();
  assert.equal(await game.store('bool', 'sound'), true, 'a first visit has sound on');
  // The music is asked for at launch; the browser lets it sound only after a gesture.
  let sound = await audio();
  assert.equal(sound.context, 'none');
  assert.deepEqual(sound.music, {file: 'backgroundSound.mp3', state: 'playing', sounding: false});
  await game.intoRoom();
  await game.until(async () => (await audio()).music.sounding, 'the music after the clicks');
  assert.equal((await audio()).context, 'running');
  await game.click('settingsButton');
  await page.waitForTimeout(400);
  await game.click('soundButton');
  await game.until(async () => (await game.store('bool', 'sound')) === false, 'sound off');
  sound = await audio();
  assert.equal(sound.music.state, 'paused');
  assert.equal(sound.music.sounding, false);
  await page.reload();
  await game.ready();
  await game.until(async () => (await game.info()).time > 0.5, 'the menu');
  assert.equal(await game.store('bool', 'sound'), false, 'the switch outlived the reload');
  assert.equal(await game.store('bool', 'isFirst'), true);
  // And the game reads it: a room opened now pauses the music; the switch turns it back on.
  await game.intoRoom();
  assert.equal((await audio()).music.state, 'paused');
  await game.click('settingsButton');
  await page.waitForTimeout(400);
  await game.click('soundButton');
  await game.until(async () => (await game.store('bool', 'sound')) === true, 'sound on again');
  await game.until(async () => (await audio()).music.sounding, 'the music again');
});

for (const size of sizes) {
  test(`at ${size} the main menu matches the headless player's screenshot`, async (t) => {
    const player = process.env.KD_PLAYER || path.join(root, 'build', 'hosts', 'kids-doctor');
    if (!fs.existsSync(player)) {
      t.skip(`no headless player at ${player} (build the native game first)`);
      return;
    }
    const [width, height] = size.split('x').map(Number);
    const {page, url, game} = await open(t);
    await page.goto(url + `?size=${size}`);
    await game.ready();
    await game.until(async () => (await game.info()).time > 2.5, 'the menu at rest');
    const shot = await page.evaluate(() => window.kidsDoctor.test.snapshot());
    assert.equal(shot.width, width);
    assert.equal(shot.height, height);
    // The player draws the same frame: the same number of fixed steps after launch, with the
    // pictures made for the same window.
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kd-web-shot-'));
    t.after(() => fs.rmSync(work, {recursive: true, force: true}));
    fs.writeFileSync(path.join(work, 'menu.kdscript'),
                     `size ${width} ${height}\nlaunch\nwait ${shot.frames / 60}\nshot menu\n`);
    execFileSync(player, ['--headless', path.join(work, 'menu.kdscript'), '--shots', work,
                          '--trace', path.join(work, 'trace.jsonl')]);
    const reference = PNG.sync.read(fs.readFileSync(path.join(work, 'menu.png')));
    const ours = Buffer.from(shot.rgba, 'base64');
    // SwiftShader and llvmpipe filter textures with their own rounding: a channel may differ by
    // a few steps. A pixel counts as different beyond 8 steps in any channel; at most 0.5% may.
    let differing = 0;
    let largest = 0;
    for (let i = 0; i < shot.width * shot.height; ++i) {
      let d = 0;
      for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(ours[i * 4 + c] - reference.data[i * 4 + c]));
      largest = Math.max(largest, d);
      if (d > 8) ++differing;
    }
    const share = differing / (shot.width * shot.height);
    if (share > 0.005) {
      const out = new PNG({width: shot.width, height: shot.height});
      ours.copy(out.data);
      fs.writeFileSync(path.join(os.tmpdir(), `kd-web-menu-${size}.png`), PNG.sync.write(out));
    }
    assert.ok(share <= 0.005, `${(share * 100).toFixed(2)}% of the pixels differ (largest ${largest})`);
  });
}

// The picture file each named node of the running screen draws, from the dump with boxes.
function filesDrawn(dump) {
  const out = {};
  const visit = (node) => {
    if (node.name && node.file) out[node.name] = node.file;
    node.children.forEach(visit);
  };
  visit(dump.nodes);
  return out;
}

test('a window downloads only the packages of the pictures it draws, and draws those', async (t) => {
  const cases = [
    {size: '768x1024', scale: 1, lang: 'en',
     packages: ['common', 'pictures', 'shape-3x4', 'words-en', 'words-en-shape-3x4'],
     background: '3x4/splash-bg.png', play: 'play_button.png', logo: ''},
    {size: '390x844', scale: 1, lang: 'en',
     packages: ['common', 'pictures', 'shape-9x19.5', 'words-en', 'words-en-shape-9x19.5'],
     background: '9x19.5/splash-bg.png', play: 'play_button.png', logo: ''},
    // A phone of three pixels a point is 1170 pixels wide: twice the pixels of every picture.
    {size: '390x844', scale: 3, lang: 'en',
     packages: ['common', 'pictures-2x', 'shape-9x19.5-2x', 'words-en-2x',
                'words-en-shape-9x19.5-2x'],
     background: '2x/9x19.5/splash-bg.png', play: '2x/play_button.png', logo: '2x/'},
    // In German: the German pictures of words alone, drawn in place of the English ones.
    {size: '390x844', scale: 1, lang: 'de',
     packages: ['common', 'pictures', 'shape-9x19.5', 'words-de', 'words-de-shape-9x19.5'],
     background: '9x19.5/splash-bg.png', play: 'de/play_button.png', logo: 'de/'},
    {size: '768x1024', scale: 1, lang: 'pt-PT',
     packages: ['common', 'pictures', 'shape-3x4', 'words-pt-BR', 'words-pt-BR-shape-3x4'],
     background: '3x4/splash-bg.png', play: 'pt-BR/play_button.png', logo: 'pt-BR/'},
  ];
  for (const c of cases) {
    const {page, url, seen, game} = await open(t, {}, {deviceScaleFactor: c.scale});
    const fetched = [];
    page.on('request', (request) => {
      const name = /kids-doctor-(.+)\.data$/.exec(new URL(request.url()).pathname);
      if (name) fetched.push(name[1]);
    });
    await page.goto(url + `?size=${c.size}&lang=${c.lang}`);
    await game.ready();
    await game.until(async () => (await game.info()).time > 2.5, 'the menu at rest');
    const what = `${c.size} at ${c.scale}x in ${c.lang}`;
    assert.deepEqual(fetched.sort(), [...c.packages].sort(), what);
    assert.deepEqual(await page.evaluate(() => window.kidsDoctor.packages), c.packages, what);
    const files = filesDrawn(await game.ask('dump', true));
    assert.equal(files.background, c.background, what);
    assert.equal(files.playItem, c.play, what);
    // (The logo may be flashing: its other picture, from the same folder.)
    assert.match(files.logo, new RegExp(`^${c.logo}logo(-1)?\\.png$`), what);
    assert.deepEqual(seen.errors, [], what);
    assert.ok(!seen.logs.some((l) => /no such file|not drawn/.test(l)), what);
  }
});

test('the packages hold every file the game reads and nothing else', () => {
  const manifest = fs.readFileSync(path.join(root, 'assets/manifest.txt'), 'utf8')
    .split('\n').filter((l) => l.trim() && !l.startsWith('#')).map((l) => l.trim().split(/\s+/));
  const script = fs.readFileSync(path.join(pageFolder, 'kids-doctor-packages.js'), 'utf8');
  const info = JSON.parse(script.slice(script.indexOf('{'), script.lastIndexOf('}') + 1));
  const densities = info.densities.map((d) => d.folder);
  const shapes = info.shapes.map((s) => s.folder);
  const expected = new Set();
  // The game reads pictures, sounds, particle files, fonts and the variant table; the fonts'
  // licence ships beside the page, in no package.
  const read = /\.(png|mp3|plist|ttf|otf|json)$/;
  const beside = manifest.map(([name]) => name).filter((name) => !read.test(name));
  assert.deepEqual(beside, ['DejaVuFonts-LICENSE.txt']);
  for (const name of beside) assert.ok(fs.existsSync(path.join(pageFolder, name)), name);
  for (const [name, , ...flags] of manifest) {
    if (!read.test(name)) continue;
    const full = flags.includes('full-window');
    // A picture of words is drawn in each language too, in the language's folder.
    const folders = [''];
    if (flags.includes('words')) folders.push(...info.languages.map((l) => l.folder + '/'));
    for (const l of folders) {
      expected.add(`/assets/${l}${name}`);
      if (!name.endsWith('.png')) continue;
      for (const d of densities) if (!full) expected.add(`/assets/${l}${d}/${name}`);
      if (full) {
        for (const s of shapes) {
          expected.add(`/assets/${l}${s}/${name}`);
          for (const d of densities) expected.add(`/assets/${l}${d}/${s}/${name}`);
        }
      }
    }
  }
  assert.ok(info.languages.length > 0, 'the languages of the pictures of words');
  const packed = new Set();
  for (const name of Object.keys(info.sizes)) {
    const data = fs.readFileSync(path.join(pageFolder, `kids-doctor-${name}.data`));
    assert.equal(data.length, info.sizes[name], name);
    const headLength = data.readUInt32LE(0);
    const head = JSON.parse(data.subarray(4, 4 + headLength).toString('utf8'));
    for (const [file, offset, size] of head.files) {
      assert.ok(expected.has(file), `${file} in ${name} is no file the game reads`);
      assert.ok(!packed.has(file), `${file} is packed twice`);
      assert.ok(4 + headLength + offset + size <= data.length, `${file} runs past ${name}`);
      packed.add(file);
    }
  }
  const missing = [...expected].filter((f) => !packed.has(f));
  assert.deepEqual(missing, [], 'files the game reads that no package holds');
  // And no package of the old single download is left beside them.
  assert.ok(!fs.existsSync(path.join(pageFolder, 'kids-doctor.data')));
});

test('the promotion feed and its picture come over HTTP, and the pop-up opens the store page',
     async (t) => {
  const picture = fs.readFileSync(path.join(root, 'tests/fixtures/png/pattern-40x30-rgb.png'));
  const requests = [];
  let origin = '';
  const routes = {
    '/kids-doctor-config.js': (request, response) => {
      response.writeHead(200, {'Content-Type': 'text/javascript'});
      response.end(`window.kidsDoctorConfig = {promoServer: ${JSON.stringify(origin)}};`);
    },
    '/cpp.php': (request, response, url) => {
      requests.push(url.pathname + url.search);
      response.writeHead(200, {'Content-Type': 'application/xml'});
      response.end('<xml><list><game><name>Kids Dentist</name>' +
                   `<url>${origin}/store/dentist</url><promotext>Brush with us!</promotext>` +
                   `<image>${origin}/promo.png</image></game></list></xml>`);
    },
    '/promo.png': (request, response) => {
      requests.push('/promo.png');
      response.writeHead(200, {'Content-Type': 'image/png'}).end(picture);
    },
    '/download.php': (request, response, url) => {
      requests.push(url.pathname);
      response.writeHead(200).end('ok');
    },
    '/store/dentist': (request, response) => {
      response.writeHead(200, {'Content-Type': 'text/html'}).end('<title>store</title>');
    },
  };
  const {page, context, url, seen, game} = await open(t, routes);
  origin = url.replace(/\/$/, '');
  await page.goto(url + sizeQuery);
  await game.ready();
  const saved = await game.until(async () => {
    const path = await game.store('string', 'APPP_TO_SHOW_IMAGE_BUFFER');
    return /^\/data\/img\d+\.png$/.test(path) && path;
  }, 'the picture to be saved');
  assert.equal(await game.store('string', 'cp_app_name'), 'Kids Dentist');
  assert.ok(requests[0].startsWith('/cpp.php?user_id='), requests[0]);
  assert.ok(requests.includes('/promo.png'));
  // Back from the background: the pop-up comes 6 s later, with the picture the browser decoded.
  await game.hideAndShow();
  // It slides in: wait until its button has come to rest on the screen.
  let last = null;
  await game.until(async () => {
    const c = await game.ask('centre', 'okButton');
    const resting = c && last && c.y > 0 && c.y < 1024 && c.x === last.x && c.y === last.y;
    last = c;
    return resting;
  }, 'the pop-up', 12000);
  const dump = JSON.stringify(await game.ask('dump'));
  assert.ok(dump.includes(saved.split('/').pop()), 'the pop-up shows the saved picture');
  const opened = context.waitForEvent('page');
  await game.click('okButton');
  const store = await opened;
  await store.waitForLoadState();
  assert.equal(store.url(), `${origin}/store/dentist`);
  assert.ok(seen.logs.some((l) => l.startsWith('bridge: openCrossPromoteApp {"appURL":')));
  await game.until(async () => requests.includes('/download.php'), 'the download report');
  assert.deepEqual(seen.errors, []);
});

test('the page speaks ?lang=, else its config\'s language, else the browser\'s', async (t) => {
  let configured = '';
  const routes = {
    '/kids-doctor-config.js': (request, response) => {
      response.writeHead(200, {'Content-Type': 'text/javascript'});
      response.end(`window.kidsDoctorConfig = {language: ${JSON.stringify(configured)}};`);
    },
  };
  const {page, url, seen, game} = await open(t, routes, {locale: 'fr-FR'});
  const speaks = async (query) => {
    await page.goto(url + sizeQuery + query);
    await game.ready();
    return (await game.state()).language;
  };
  assert.deepEqual(await page.evaluate(() => navigator.languages), ['fr-FR']);
  assert.equal(await speaks(''), 'fr');
  assert.equal(await speaks('&lang=de'), 'de');
  // A tag of no table falls back along it, with one line on the console.
  assert.equal(await speaks('&lang=pt-PT'), 'pt-BR');
  assert.equal(seen.logs.filter((l) => l.startsWith('kids-doctor: language:')).length, 1);
  assert.ok(seen.logs.includes('kids-doctor: language: no words for "pt-PT"; "pt-BR" is used'));
  configured = 'ru';
  assert.equal(await speaks(''), 'ru');
  assert.equal(await speaks('&lang=es-MX'), 'es');
  assert.deepEqual(seen.errors, []);
});

test('Escape and the browser\'s back gesture are the back key', async (t) => {
  const {page, url, game} = await open(t);
  await page.goto(url + sizeQuery);
  await game.ready();
  await game.until(async () => (await game.info()).time > 1.3, 'the menu buttons');
  await game.click('playItem');
  await game.screen(/^CharacterSelect$/);
  await page.keyboard.press('Escape');
  await game.screen(/^HelloWorld$/);
  // On the main menu the back key ends the game: the page says so.
  await page.goBack();
  await page.waitForSelector('#message', {state: 'visible'});
  assert.match(await page.textContent('#message-text'), /closed/);
});

test('the grown-ups\' gate takes no cancelled or wandering pointer as a tap', async (t) => {
  const {page, url, seen, game} = await open(t);
  await page.goto(url + sizeQuery + '&parental-gate=1');
  await game.ready();
  await game.until(async () => (await game.info()).time > 2, 'the menu buttons');
  await game.click('rateUsItem');
  const gate = await game.until(async () => {
    const s = await game.state();
    return s.layer === 'ParentalGate' && s.fields;
  }, 'the gate');
  const [first, second] = gate.answer;
  // 0 and 1 never start the answer: were any of these a tap, the gate would fail; on the close
  // cross it would close.
  const wrong = first === 0 ? 1 : 0;
  const targets = [`gateKey${wrong}`, 'gateCloseButton', `gateKey${first}`];
  // A touch pointer of the page's own making, as the browser sends them to the canvas.
  const pointer = (type, id, p) => page.evaluate(([type, id, p]) => {
    document.querySelector('canvas').dispatchEvent(new PointerEvent(type, {
      pointerId: id, pointerType: 'touch', isPrimary: true, clientX: p.x, clientY: p.y,
      bubbles: true, cancelable: true}));
  }, [type, id, p]);
  const frames = () => page.waitForTimeout(120);
  const ways = {
    'pointercancel': async (p) => {
      await pointer('pointerdown', 41, p);
      await frames();
      await pointer('pointercancel', 41, p);
    },
    'lostpointercapture': async (p) => {
      await pointer('pointerdown', 42, p);
      await frames();
      await pointer('lostpointercapture', 42, p);
    },
    'the tab hidden while the mouse is down': async (p) => {
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
      await frames();
      await game.hideAndShow();
      await page.mouse.up();
    },
    'the mouse lifted on another key': async (p, target) => {
      // Another key than the one it went down on (any key, from the close cross).
      const down = target.startsWith('gateKey') ? Number(target.slice(7)) : wrong;
      const other = await game.point(`gateKey${(down + 5) % 10}`);
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
      await frames();
      await page.mouse.move(other.x, other.y, {steps: 4});
      await page.mouse.up();
    },
  };
  for (const [way, act] of Object.entries(ways)) {
    for (const target of targets) {
      await act(await game.point(target), target);
      await frames();
      const s = await game.state();
      assert.equal(s.layer, 'ParentalGate', `${way} on ${target}`);
      assert.equal(s.fields.typed, '', `${way} on ${target}`);
    }
  }
  assert.deepEqual(seen.logs.filter((l) => l.includes('parental gate:')), []);
  // The right digits, clicked, pass it.
  await game.click(`gateKey${first}`);
  await game.until(async () => (await game.state()).fields.typed === String(first), 'a digit');
  await game.click(`gateKey${second}`);
  await game.until(async () => (await game.state()).layer === 'HelloWorld', 'the gate to pass');
  await game.until(async () => seen.logs.some((l) => l.startsWith('bridge: showRatingAlert')),
                   'the rating prompt');
  assert.equal(seen.logs.filter((l) => l.includes('parental gate: passed')).length, 1);
  assert.deepEqual(seen.errors, []);
});

test('the page\'s XML reader makes the tree every reader makes', async (t) => {
  const fixture = JSON.parse(
    fs.readFileSync(path.join(root, 'tests/fixtures/xml/reader-cases.json'), 'utf8'));
  const {page, url, game} = await open(t);
  await page.goto(url + sizeQuery);
  await game.ready();
  for (const c of fixture.cases) {
    const result = await game.ask('xml', c.xml);
    if (c.error) assert.ok(result.error, `${c.name}: an error`);
    else assert.equal(result.tree, c.tree, c.name);
  }
});
