// What the browser tests and the idle benchmark share: the built page served
// on 127.0.0.1, Debian's chromium (or the one CHROMIUM names, or the first on
// PATH) driven by playwright-core with fresh profiles, as a desktop or as a
// phone, the screen read from the page's #screen rows and the live region
// from the accessibility tree. The screen's size is the game model's, given
// once with useScreen(model).

import {spawnSync} from 'node:child_process';
import {readFileSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join, normalize, resolve} from 'node:path';

import {chromium} from 'playwright-core';

const screenSize = {rows: 0, columns: 0};

// The screen's rows and columns, from the game model.
export function useScreen(model) {
  screenSize.rows = model.ROWS;
  screenSize.columns = model.COLUMNS;
}

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// Serves the files of one folder, as any static web server would (a folder's
// address serves its index.html).
export async function servePage(folder) {
  const root = resolve(folder);
  statSync(join(root, 'index.html'));  // a clear failure when the page is not built
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
    try {
      if (!file.startsWith(root)) throw new Error('outside the page');
      const body = readFileSync(file);
      response.writeHead(200, {'Content-Type': contentTypes[extname(file)] ?? 'application/octet-stream'});
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'});
    if (found.status === 0) return found.stdout.trim();
  }
  throw new Error('no chromium on PATH; set CHROMIUM to its path');
}

export const DESKTOP = {viewport: {width: 1024, height: 768}};
// A phone held upright: touch, a coarse pointer, no keyboard, 390 x 844 CSS
// pixels at three device pixels each. PHONE_SIDEWAYS is the same turned.
export const PHONE = {
  viewport: {width: 390, height: 844}, screen: {width: 390, height: 844},
  deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
      'Chrome/126.0.0.0 Mobile Safari/537.36',
};
export const SIDEWAYS = {width: 844, height: 390};
export const PHONE_SIDEWAYS = {...PHONE, viewport: SIDEWAYS, screen: SIDEWAYS};

// How every chromium of the tests starts. The sandbox stays on but for root,
// where chromium will not start with it; the other flags keep chromium off
// the network that a closed machine refuses.
const launchOptions = () => ({
  executablePath: findChromium(),
  headless: true,
  chromiumSandbox: process.getuid?.() !== 0,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

// A browser whose contexts are each a fresh profile, the desktop's
// (`context`) and any other (`newContext(options)`).
export async function launchBrowser() {
  const browser = await chromium.launch(launchOptions());
  return {
    context: await browser.newContext(DESKTOP),
    newContext: (options) => browser.newContext(options),
    close: () => browser.close(),
  };
}

// A browser of one profile kept in folder, as a player's is (a fresh profile
// of launchBrowser's is private, where nothing installs): a context with the
// options of newContext.
export const launchProfile = (folder, options) =>
  chromium.launchPersistentContext(folder, {...launchOptions(), ...options});

// A fresh page (a new game) with every page error and console error kept,
// and a count of the timers it sets (window.timersSet).
// Each screen model that the game hands to the page is logged with its time
// (window.presented: {time, rows, cursorShown}), each change of the #screen text
// (window.screenLog: {time, text}) and each text of the live region
// (window.spokenLog), from the first.
export async function openGame(context, url) {
  if (screenSize.rows === 0) throw new Error('no screen size: call useScreen(model) first');
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console error: ${message.text()}`);
  });
  await page.addInitScript(({rows: rowCount, columns}) => {
    // Timers set, to see that a waiting game sets none.
    window.timersSet = 0;
    const setTimer = window.setTimeout;
    window.setTimeout = (...args) => {
      window.timersSet += 1;
      return setTimer(...args);
    };
    window.presented = [];
    window.screenLog = [];
    window.spokenLog = [];
    // pivrak.js takes this object as its Module; the page's part joins it as
    // Module.pivrak, whose present the log wraps.
    const module = {};
    let pagePart;
    Object.defineProperty(module, 'pivrak', {
      get: () => pagePart,
      set: (part) => {
        const present = part.present;
        part.present = (cells, ...cursor) => {
          const time = performance.now();
          const rows = [];
          for (let row = 0; row < rowCount; ++row) {
            const start = row * columns;
            const codes = Array.from(cells.subarray(start, start + columns), (c) => c & 0xffffff);
            rows.push(String.fromCodePoint(...codes).trimEnd());
          }
          window.presented.push({time, rows, cursorShown: cursor[2]});
          return present(cells, ...cursor);
        };
        pagePart = part;
      },
    });
    window.Module = module;
    document.addEventListener('DOMContentLoaded', () => {
      const watch = (id, change) => new MutationObserver(change).observe(
          document.getElementById(id), {childList: true, characterData: true, subtree: true});
      const screen = document.getElementById('screen');
      watch('screen', () => window.screenLog.push({time: performance.now(), text: screen.textContent}));
      const spoken = document.getElementById('spoken');
      watch('spoken', () => window.spokenLog.push(spoken.textContent));
    });
  }, screenSize);
  await page.goto(url);
  return {page, errors};
}

// The screen's rows as shown, blanks trimmed at the end of each.
export async function screenRows(page) {
  const text = await page.locator('#screen').textContent();
  const rows = text.split('\n').map((row) => row.trimEnd());
  while (rows.length < screenSize.rows) rows.push('');
  return rows;
}

// Two animation frames: whatever the page does for an event is drawn by the
// second.
export const framesDrawn = (page) => page.evaluate(() => new Promise((drawn) =>
  requestAnimationFrame(() => requestAnimationFrame(drawn))));

// The one way the browser tests wait: look() every 10 ms until accept(seen)
// holds (or the promise it returns resolves to a value that does), and return
// what was seen; after timeout ms, fail naming what, with shown(seen).
export async function waitFor(look, accept, what, timeout, shown) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const seen = await look();
    if (await accept(seen)) return seen;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}; ${shown(seen)}`);
    await new Promise((done) => setTimeout(done, 10));
  }
}

// Until predicate(rows) holds for the screen's rows; returns the rows.
export const waitRows = (page, predicate, what, timeout = 10000) => waitFor(
    () => screenRows(page), predicate, what, timeout, (rows) => `screen:\n${rows.join('\n')}`);

// What the live region holds, as the accessibility tree has it: the text of
// the node of role status, which must be polite.
export async function spokenText(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const {nodes} = await cdp.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const regions = nodes.filter((node) => node.role?.value === 'status');
    if (regions.length !== 1) throw new Error(`${regions.length} status regions`);
    const live = regions[0].properties?.find((property) => property.name === 'live');
    if (live?.value.value !== 'polite') throw new Error(`the status region is ${live?.value.value}`);
    const texts = [];
    const walk = (node) => {
      if (node.role?.value === 'StaticText') texts.push(node.name.value);
      else for (const id of node.childIds ?? []) walk(byId.get(id));
    };
    walk(regions[0]);
    return texts.join('');
  } finally {
    await cdp.detach();
  }
}

// Until the live region holds the text; returns it.
export const waitSpoken = (page, text, what, timeout = 10000) => waitFor(
    () => spokenText(page), (spoken) => spoken === text, `${what} in the live region`, timeout,
    (spoken) => `wanted ${JSON.stringify(text)}; it holds ${JSON.stringify(spoken)}`);
