// The bridge's token in a real browser: a page without it, or with another, gets nothing and talks to no
// plug-in; neither does a socket without it, nor a page of another origin that knows it. With the token, which
// starts every path, the same page works, and the browser keeps no cookie that would carry it elsewhere.
'use strict';

const assert = require('node:assert/strict');
const http = require('node:http');
const { after, before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kSkip = harness.missing();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

describe('token', { skip: kSkip || false }, () => {
    const session = harness.serveAndBrowse();
    let server;
    let browser;
    let stranger;
    let strangerOrigin;

    before(async () => {
        server = session.server;
        browser = session.browser;
        // A page of another origin on this machine.
        stranger = http.createServer((request, response) => {
            response.writeHead(200, { 'Content-Type': 'text/html' });
            response.end('<!DOCTYPE html><title>another site</title>');
        });
        await new Promise((resolve) => stranger.listen(0, '127.0.0.1', resolve));
        strangerOrigin = 'http://127.0.0.1:' + stranger.address().port;
    });

    after(() => {
        if (stranger) stranger.close();
    });

    test('a page without the token, or with another, gets nothing', async () => {
        const url = new URL(server.pages[kLayersPanel]);
        const page = url.pathname.slice(('/' + server.token).length);
        url.pathname = page;
        const without = await harness.openPage(browser, url.href);
        assert.equal(without.response.status(), 403);
        assert.equal((await without.page.textContent('body')).trim(), 'A token is required.');
        await harness.screenshot(without.page, 'token-missing');

        url.pathname = '/0123456789abcdef0123456789abcdef' + page;
        const wrong = await harness.openPage(browser, url.href);
        assert.equal(wrong.response.status(), 403);
        assert.equal((await wrong.page.textContent('body')).trim(), 'Wrong token.');

        // Nor does a socket opened from the bridge's own origin without the token.
        const address = server.origin.replace('http:', 'ws:') + '/.bridge/socket';
        assert.equal(await harness.trySocket(without.page, address), 'refused');
        assert.equal(await harness.trySocket(without.page, address + '?token=' + server.token), 'refused');
        assert.deepEqual(server.calls, []);
    });

    test('a page of another origin gets nothing even with the token', async () => {
        const page = (await harness.openPage(browser, strangerOrigin)).page;
        const address = server.origin.replace('http:', 'ws:') + '/' + server.token + '/.bridge/socket';
        assert.equal(await harness.trySocket(page, address), 'refused');
        assert.deepEqual(server.calls, []);
    });

    test('with the token the page works', async () => {
        const panel = await harness.openPage(browser, server.pages[kLayersPanel]);
        assert.equal(panel.response.status(), 200);
        await panel.page.waitForSelector('.layer');
        assert.ok(server.callsOf('illustrator.getJavaScriptWrapper').length >= 1);
        assert.deepEqual(panel.troubles, []);
        assert.deepEqual(await browser.context.cookies(), []);
    });
});
