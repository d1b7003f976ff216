// Plays a headless-player script (a .kdscript, hosts/README.md) in the page with the mouse, as
// a person at the browser would, in real time: `tap`, `down`/`move`/`up`, `drag`, `wait`,
// `back`, `background`/`foreground` and `shot NAME` (OUT/NAME.png of the page), `state` (OUT/NAME.json
// after the last shot). `@name` is found through the page's test hook; `seed N` becomes the
// page's ?seed=N, `size W H` its ?size=WxH. A tool for trying the page; the tests use it too.
//
//   node tests/web/run-script.mjs SCRIPT OUT
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {launchBrowser, servePage} from './browser.mjs';
import {hook, watch} from './game.mjs';

const frame = 1000 / 60;

function parse(text) {
  const lines = [];
  let seed = 0, size = [768, 1024];
  for (const raw of text.split('\n')) {
    const line = raw.replace(/#.*/, '').trim();
    if (!line) continue;
    const [command, ...args] = line.split(/\s+/);
    if (command === 'seed') seed = Number(args[0]);
    else if (command === 'size') size = [Number(args[0]), Number(args[1])];
    else lines.push({command, args});
  }
  return {lines, seed, size};
}

// Plays `script` (its text) in a new browser; returns {states, errors}. Shots go to `out`
// when it is given.
export async function playScript(script, out = null) {
  const {lines, seed, size} = parse(script);
  const {server, url} = await servePage();
  const {context, close} = await launchBrowser();
  const page = context.pages()[0] || (await context.newPage());
  await page.setViewportSize({width: size[0], height: size[1]});
  const seen = watch(page);
  const game = hook(page);
  const states = [];
  try {
    await page.goto(`${url}?size=${size[0]}x${size[1]}&seed=${seed}`);
    await game.ready();
    // A point of the script: a node's centre, or scene coordinates; as page coordinates.
    const at = async (args) => {
      if (args[0].startsWith('@')) return [await game.point(args[0].slice(1)), args.slice(1)];
      const rect = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return {left: r.left, top: r.top, width: r.width, height: r.height};
      });
      const x = rect.left + Number(args[0]) * rect.width / size[0];
      const y = rect.top + (size[1] - Number(args[1])) * rect.height / size[1];
      return [{x, y}, args.slice(2)];
    };
    const step = () => page.waitForTimeout(frame * 1.2);
    let jiggle = 0;
    for (const {command, args} of lines) {
      if (command === 'launch' || command === 'dump' || command === 'init') continue;
      if (command === 'wait') {
        await page.waitForTimeout(Number(args[0]) * 1000);
      } else if (command === 'tap') {
        const [p] = await at(args);
        await page.mouse.move(p.x, p.y);
        await page.mouse.down();
        await step();
        await page.mouse.up();
        await step();
      } else if (command === 'down' || command === 'move' || command === 'up') {
        const [p] = await at(args);
        await page.mouse.move(p.x, p.y);
        if (command === 'down') await page.mouse.down();
        if (command === 'up') await page.mouse.up();
        await step();
      } else if (command === 'drag') {
        const [from, rest] = await at(args);
        const [to, tail] = await at(rest);
        const n = Number(tail[0]);
        await page.mouse.move(from.x, from.y);
        await page.mouse.down();
        await step();
        for (let i = 1; i <= n; ++i) {
          // The same point twice is no move to a browser: rubbing on one spot wobbles a pixel.
          const wobble = from.x === to.x && from.y === to.y ? (jiggle++ % 2 ? 1 : -1) : 0;
          await page.mouse.move(from.x + (to.x - from.x) * i / n + wobble,
                                from.y + (to.y - from.y) * i / n);
          await step();
        }
        await page.mouse.up();
        await step();
      } else if (command === 'back') {
        await page.keyboard.press('Escape');
        await step();
      } else if (command === 'background' || command === 'foreground') {
        await page.evaluate((h) => {
          Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
          document.dispatchEvent(new Event('visibilitychange'));
        }, command === 'background');
      } else if (command === 'shot') {
        if (out) await page.screenshot({path: path.join(out, args[0] + '.png')});
      } else if (command === 'state') {
        states.push(await game.state());
      } else if (command === 'store' || command === 'reply') {
        // The page's bridge answers the Java side's part itself.
      } else {
        throw new Error(`run-script: ${command} is not played in the page`);
      }
    }
    if (out) fs.writeFileSync(path.join(out, 'states.json'), JSON.stringify(states, null, 1));
    return {states, errors: seen.errors};
  } finally {
    await close();
    server.close();
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [script, out] = process.argv.slice(2);
  if (!script || !out) {
    console.error('usage: node run-script.mjs SCRIPT OUT');
    process.exit(2);
  }
  fs.mkdirSync(out, {recursive: true});
  const {states, errors} = await playScript(fs.readFileSync(script, 'utf8'), out);
  console.log(`played ${script}: ${states.length} state lines, ${errors.length} console errors`);
  for (const e of errors) console.log('  error: ' + e);
}
