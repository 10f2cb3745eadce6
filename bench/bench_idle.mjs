// The page's CPU while it waits: node bench/bench_idle.mjs [build-web/page] [--seconds N] [--json]
// The game stands at the start prompt (the title left to run out, so that
// the page's start is over) and then in play, with no key typed, once the
// live region has said the screen; chromium's own count of the page's
// main-thread work (CDP Performance.getMetrics, TaskDuration) over the
// interval, as a share of one core. Goal: under 0.5%, and at most 3 times
// what a blank page costs in the same run (the floor).

import {startModel} from '../tests/web/game_model.mjs';
import {
  launchBrowser, openGame, servePage, useScreen, waitFor, waitRows,
} from '../tests/web/page_session.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i < 0 ? fallback : args[i + 1];
};
const seconds = Number(option('--seconds', 5));
const json = args.includes('--json');
const folder = args.find((arg, i) => !arg.startsWith('--') && !args[i - 1]?.startsWith('--')) ??
    new URL('../build-web/page', import.meta.url).pathname;

// The page's main-thread task time over the next interval, as a share of one core.
async function busyShare(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => {
    const {metrics} = await cdp.send('Performance.getMetrics');
    return metrics.find((metric) => metric.name === 'TaskDuration').value;
  };
  const startTask = await taskSeconds();
  const start = process.hrtime.bigint();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const task = (await taskSeconds()) - startTask;
  const wall = Number(process.hrtime.bigint() - start) / 1e9;
  await cdp.detach();
  return task / wall;
}

// Until the live region has said the screen that stands (it speaks once
// the screen has held still for a moment).
const said = (page) => waitFor(() => page.evaluate(() => ({
  spoken: window.spokenAt.at(-1) ?? 0, shown: window.screenLog.at(-1)?.time ?? 0,
})), ({spoken, shown}) => spoken > shown, 'the live region', 10000, JSON.stringify);

const model = await startModel();
useScreen(model);
const isTitle = (rows) => model.TITLE_ROWS.every((row, i) => rows[i] === row);
const server = await servePage(folder);
const browser = await launchBrowser();
const results = {};
try {
  const blank = await browser.context.newPage();
  await blank.setContent("<!DOCTYPE html><title>blank</title>");
  results.blankPage = await busyShare(blank);
  await blank.close();

  const {page, errors} = await openGame(browser.context, server.url);
  await waitRows(page, isTitle, 'the title');
  let board = null;
  await waitRows(page, async (rows) => (board = await model.read_board(rows)) !== null, 'the board');
  await said(page);
  results.startPrompt = await busyShare(page);
  await page.keyboard.press('Enter');
  const play = await model.play_through(...board, []);
  await waitRows(page, (rows) => JSON.stringify(rows) === JSON.stringify(play.start.rows), 'play');
  await said(page);
  results.inPlay = await busyShare(page);
  if (errors.length > 0) throw new Error(errors.join('\n'));
} finally {
  await browser.close();
  server.close();
  model.close();
}

const percent = (share) => `${(share * 100).toFixed(3)}%`;
const times = (share) => `${(share / results.blankPage).toFixed(1)} x the blank page`;
if (json) {
  console.log(JSON.stringify({seconds, ...results}));
} else {
  console.log(`page CPU over ${seconds} s, as a share of one core ` +
      '(goal under 0.5%, and 3 x the blank page at most):');
  console.log(`  waiting at the start prompt  ${percent(results.startPrompt)}` +
      `  (${times(results.startPrompt)})`);
  console.log(`  waiting in play              ${percent(results.inPlay)}` +
      `  (${times(results.inPlay)})`);
  console.log(`  a blank page, for reference  ${percent(results.blankPage)}`);
}
