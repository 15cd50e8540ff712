// The web page's speed in headless Chromium: how long the page and its
// module take to load from a local server, how long the in-browser run takes
// on MIDI_FILE against the native program, and the longest the page's own
// thread was held while it ran. bench/web runs it.
//   node web-speed.cjs SITE_DIR FRETSCRIBE MIDI_FILE RUNS
'use strict';
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const { openSite, settled } = require('../tests/web/page.cjs');

const [site, native, midi] = process.argv.slice(2, 5).map((arg) => path.resolve(arg));
const runs = Number(process.argv[5] || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

// The native run of the page's default command line.
function nativeMilliseconds() {
  const started = process.hrtime.bigint();
  const result = spawnSync(native, ['--auto', path.basename(midi)], { cwd: path.dirname(midi), stdio: ['ignore', 'ignore', 'inherit'] });
  if (result.status !== 0) throw new Error(`native run failed: ${result.status}`);
  return Number(process.hrtime.bigint() - started) / 1e6;
}

(async () => {
  const loads = [];
  const ratios = [];
  const inPage = [];
  const natives = [];
  const gaps = [];
  for (let round = 0; round < runs; round++) {
    const session = await openSite(site);
    const { page } = session;
    const started = Date.now();
    await page.goto(session.url);
    await page.waitForFunction(() => document.body.dataset.state === 'ready');
    loads.push(Date.now() - started);
    // The longest wait between two ticks of the page's thread while it runs.
    await page.evaluate(() => {
      window.longestGap = 0;
      let last = performance.now();
      window.ticker = setInterval(() => {
        const now = performance.now();
        window.longestGap = Math.max(window.longestGap, now - last);
        last = now;
      }, 5);
    });
    const input = await page.$('#midi-file');
    if ((await settled(page, () => input.uploadFile(midi), 120000)) !== 'done') throw new Error('the page ended in error');
    const text = await page.$eval('#timing', (element) => element.textContent);
    gaps.push(await page.evaluate(() => { clearInterval(window.ticker); return window.longestGap; }));
    await session.close();
    const milliseconds = Number.parseFloat(text);
    const nativeTime = nativeMilliseconds();
    inPage.push(milliseconds);
    natives.push(nativeTime);
    ratios.push(milliseconds / nativeTime);
  }
  console.log(`web page load: ${median(loads).toFixed(0)} ms (median of ${runs}; target under 1000)`);
  console.log(`web run on ${path.basename(midi)}: ${median(inPage).toFixed(1)} ms in the page's worker, ` +
    `${median(natives).toFixed(1)} ms native, ${median(ratios).toFixed(2)} times native (target at most 3)`);
  console.log(`web page thread held at most ${median(gaps).toFixed(0)} ms at a time during the run`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
