// What the page's tests and its benchmark share: Debian's Chromium found on the PATH (or
// $KD_CHROMIUM), started headless with a new empty profile through Playwright, and the built
// page served on 127.0.0.1.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';
import {startServer} from '../../hosts/web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
// The page's folder: $KD_WEB_PAGE, else the build scripts/web makes.
export const pageFolder = process.env.KD_WEB_PAGE || path.join(root, 'build-web', 'page');

export function findChromium() {
  if (process.env.KD_CHROMIUM) return process.env.KD_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}

// WebGL's rasteriser in the headless browser: SwiftShader (Chromium's own, the tests' choice:
// there on every machine), or Mesa's llvmpipe through ANGLE's EGL backend, the rasteriser the
// native headless player draws with (the frame benchmark's side-by-side).
const rasteriserArgs = {
  swiftshader: ['--disable-gpu', '--enable-unsafe-swiftshader'],
  llvmpipe: ['--use-gl=angle', '--use-angle=gl-egl', '--ignore-gpu-blocklist'],
};

// A browser of its own for each caller: a new empty profile, no network but the machine's; a
// screen of `deviceScaleFactor` pixels a CSS pixel (a phone's is 2 or 3); `locale` ("fr-FR") is
// the browser's language, as navigator.languages gives it.
export async function launchBrowser({rasteriser = 'swiftshader', deviceScaleFactor = 1, locale} = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on the PATH (set KD_CHROMIUM)');
  if (!rasteriserArgs[rasteriser]) throw new Error(`no rasteriser named ${rasteriser}`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kd-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: ['--headless', ...rasteriserArgs[rasteriser], '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=user-gesture-required'],
    viewport: {width: 768, height: 1024},
    deviceScaleFactor,
    ...(locale ? {locale} : {}),
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {context, close};
}

// The page's folder served, with extra routes (a promotion server, a settings file of the
// test's own); resolves to {server, url}.
export async function servePage(routes = {}) {
  const server = await startServer({root: pageFolder, routes});
  return {server, url: `http://127.0.0.1:${server.address().port}/`};
}
