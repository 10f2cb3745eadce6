// The page as a player's browser keeps it: installable as an app, and once
// opened, playable without the network, until a new build replaces it. A
// chromium of its own with a profile kept on disk (a private one installs
// nothing), and a copy of the page served under a path of a site, which the
// test changes as a new build would.

import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {DESKTOP, launchProfile, openGame, servePage, waitFor, waitRows} from './page_session.mjs';
import {isTitle, pageFolder, skipTitle} from './test_fixture.mjs';

const sources = fileURLToPath(new URL('../../', import.meta.url));
const pagePath = 'games/pivrak/';

// Until the browser keeps one copy of the page, other than the one named
// before if any; returns its name.
async function waitKeptCopy(page, before = null) {
  const names = await waitFor(
      () => page.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('PIVRAK '))),
      (kept) => kept.length === 1 && kept[0] !== before, 'one copy of the page kept', 10000,
      (kept) => `kept: ${JSON.stringify(kept)}, before: ${before}`);
  return names[0];
}

// The build the test has marked the page with, if any.
const buildMark = (page) => page.evaluate(
    () => document.querySelector('meta[name="test-build"]')?.content ?? null);

describe('the page kept by the browser', () => {
  const site = {};

  before(async () => {
    site.folder = mkdtempSync(join(tmpdir(), 'pivrak-offline-'));
    const root = join(site.folder, 'site');
    site.page = join(root, pagePath);
    cpSync(pageFolder, site.page, {recursive: true});
    writeFileSync(join(root, 'index.html'), `<a href="${pagePath}">PIVRAK</a>\n`);
    site.server = await servePage(root);
    site.url = site.server.url + pagePath;
    site.profile = await launchProfile(join(site.folder, 'profile'), DESKTOP);
  });

  after(async () => {
    await site.profile?.close();
    site.server?.close();
    if (site.folder) rmSync(site.folder, {recursive: true, force: true});
  });

  // A new build, as the build makes it: other bytes in index.html, and the
  // worker written again over the files.
  function rebuild(mark) {
    const index = join(site.page, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8')
        .replace('<head>', `<head>\n<meta name="test-build" content="${mark}">`));
    const worker = readFileSync(join(site.page, 'service_worker.js'), 'utf8');
    const names = /const pageFiles = '([^']*)'/.exec(worker)[1];
    const stamped = spawnSync('cmake', [`-DPAGE=${site.page}`,
      `-DTEMPLATE=${join(sources, 'web/service_worker.js')}`, `-DFILES=${names}`,
      '-P', join(sources, 'platform/web/stamp_service_worker.cmake')], {encoding: 'utf8'});
    assert.equal(stamped.status, 0, stamped.stderr);
  }

  test('the browser finds the page installable, with its manifest\'s address and icons',
      async () => {
        const page = await site.profile.newPage();
        try {
          await page.goto(site.url);
          const cdp = await site.profile.newCDPSession(page);
          const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
          assert.deepEqual(installabilityErrors, []);
          const {errors, manifest} = await cdp.send('Page.getAppManifest');
          assert.deepEqual(errors, []);
          // Its address and scope are the page's, wherever the page lies.
          assert.deepEqual([manifest.startUrl, manifest.scope, manifest.display],
              [site.url, site.url, 'kStandalone']);
          // Each icon is as large as the manifest says.
          const sizes = await page.evaluate((icons) => Promise.all(icons.map(async (icon) => {
            const image = await createImageBitmap(await (await fetch(icon.url)).blob());
            return `${icon.sizes} ${image.width}x${image.height}`;
          })), manifest.icons);
          assert.deepEqual(sizes, ['192x192 192x192', '512x512 512x512']);
        } finally {
          await page.close();
        }
      });

  test('opened once, the page plays offline; the visit after a new build plays the new one',
      async () => {
        const first = await openGame(site.profile, site.url);
        await waitRows(first.page, isTitle, 'the title');
        const firstCopy = await waitKeptCopy(first.page);
        await first.page.close();
        assert.deepEqual(first.errors, []);

        // Online, the next visit plays the new build at once, and its worker
        // keeps it in place of the old one.
        rebuild('second');
        const second = await openGame(site.profile, site.url);
        assert.equal(await buildMark(second.page), 'second');
        await waitKeptCopy(second.page, firstCopy);

        // No network: the server is gone.
        site.server.close();
        site.server = null;
        await second.page.reload();
        assert.equal(await buildMark(second.page), 'second');
        await skipTitle(second.page, 'the title, offline');
        assert.deepEqual(second.errors, []);
      });
});
