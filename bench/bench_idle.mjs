// The page's CPU while it waits: node bench/bench_idle.mjs [build-web/page] [--seconds N] [--json]
// The game stands at the start prompt (and then in play) with no key typed;
// chromium's own count of the page's main-thread work (CDP
// Performance.getMetrics, TaskDuration) over the interval, as a share of one
// core. Goal: under 0.5%. A blank page beside it is the floor.

import {startModel} from '../tests/web/game_model.mjs';
import {launchBrowser, openGame, servePage, useScreen, waitRows} from '../tests/web/page_session.mjs';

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
  await page.keyboard.press('x');
  let board = null;
  await waitRows(page, async (rows) => (board = await model.read_board(rows)) !== null, 'the board');
  results.startPrompt = await busyShare(page);
  await page.keyboard.press('Enter');
  const play = await model.play_through(...board, []);
  await waitRows(page, (rows) => JSON.stringify(rows) === JSON.stringify(play.start.rows), 'play');
  results.inPlay = await busyShare(page);
  if (errors.length > 0) throw new Error(errors.join('\n'));
} finally {
  await browser.close();
  server.close();
  model.close();
}

const percent = (share) => `${(share * 100).toFixed(3)}%`;
if (json) {
  console.log(JSON.stringify({seconds, ...results}));
} else {
  console.log(`page CPU over ${seconds} s, as a share of one core (goal under 0.5%):`);
  console.log(`  waiting at the start prompt  ${percent(results.startPrompt)}`);
  console.log(`  waiting in play              ${percent(results.inPlay)}`);
  console.log(`  a blank page, for reference  ${percent(results.blankPage)}`);
}
