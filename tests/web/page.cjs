// Serves a built site from a local port and opens it in Debian's Chromium,
// headless, through puppeteer-core: shared by the browser tests, the
// benchmark and the screenshot.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.mid': 'audio/midi', '.sf2': 'application/octet-stream', '.woff2': 'font/woff2', '.woff': 'font/woff',
  '.otf': 'font/otf', '.svg': 'image/svg+xml',
};

function serve(root) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const file = path.join(root, decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Opens the site in SITE_DIR; returns { browser, page, url, close }.
async function openSite(siteDir, { width = 1200, height = 900 } = {}) {
  const server = await serve(path.resolve(siteDir));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // The tests run as root, where Chromium's sandbox cannot start.
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    defaultViewport: { width, height },
  });
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('dialog', async (dialog) => {
    problems.push(`dialog: ${dialog.type()} ${dialog.message()}`);
    await dialog.dismiss();
  });
  return {
    browser, page, url, problems,
    close: async () => {
      await browser.close();
      server.close();
    },
  };
}

// Does ACTION (an async function) and waits for the result of the run it
// starts, whatever an earlier run showed: the page's run counter past the
// value it had before, then the state it shows (done or error). No run may be
// under way when ACTION starts, or its result could pass for ACTION's.
async function settled(page, action, timeout = 30000) {
  const before = await page.evaluate(() => {
    if (document.body.dataset.state === 'busy') throw new Error('a run is under way before the action');
    return Number(document.body.dataset.run);
  });
  await action();
  const shown = await page.waitForFunction((before) => {
    const run = Number(document.body.dataset.run);
    return run > before && { run, state: document.body.dataset.state };
  }, { timeout }, before).catch(async (error) => {
    const now = await page.evaluate(() => ({ ...document.body.dataset, file: document.querySelector('#file-name').textContent }));
    throw new Error(`no result after ${before}: the page shows ${JSON.stringify(now)} (${error.message})`);
  });
  const { run, state } = await shown.jsonValue();
  if (run !== before + 1) throw new Error(`one action showed ${run - before} results`);
  return state;
}

// Resets the form, sets FIELDS (name -> value; true ticks a box) and returns
// the state of the run that starts.
function setOptions(page, fields) {
  return settled(page, () => page.evaluate((fields) => {
    const form = document.querySelector('#options');
    form.reset();
    for (const [name, value] of Object.entries(fields)) {
      const field = form.elements.namedItem(name);
      if (!field) throw new Error(`no field named ${name}`);
      if (field.type === 'checkbox') field.checked = value === true;
      else field.value = String(value);
    }
    form.dispatchEvent(new Event('input', { bubbles: true }));
  }, fields));
}

module.exports = { openSite, settled, setOptions };
