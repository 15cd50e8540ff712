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

// Waits until the page's run is over: state done or error.
async function settled(page, timeout = 30000) {
  await page.waitForFunction(() => ['done', 'error'].includes(document.body.dataset.state), { timeout });
  return page.evaluate(() => document.body.dataset.state);
}

// Resets the form, sets FIELDS (name -> value; true ticks a box) and lets
// the page rerun once.
async function setOptions(page, fields) {
  await page.evaluate((fields) => {
    const form = document.querySelector('#options');
    form.reset();
    for (const [name, value] of Object.entries(fields)) {
      const field = form.elements.namedItem(name);
      if (!field) throw new Error(`no field named ${name}`);
      if (field.type === 'checkbox') field.checked = value === true;
      else field.value = String(value);
    }
    form.dispatchEvent(new Event('input', { bubbles: true }));
  }, fields);
  return settled(page);
}

module.exports = { openSite, settled, setOptions };
