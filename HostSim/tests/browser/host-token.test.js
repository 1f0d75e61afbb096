// On the real plug-in through hostsim --serve: the token that hostsim prints is required. A page or a socket
// without it, or with another, gets nothing; the page with it shows the document.
'use strict';

const assert = require('node:assert/strict');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kSkip = harness.missingHost();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

describe('token on the plug-in', { skip: kSkip || false }, () => {
    const session = harness.hostAndBrowse([{ open: harness.sample('carton.json') }]);
    let host;

    before(() => {
        host = session.host;
    });

    test('hostsim prints each panel page with the token', () => {
        assert.ok(/^[0-9a-f]{32}$/.test(host.token), host.token);
        for (const url of Object.values(host.pages)) {
            assert.ok(url.startsWith(host.origin + '/' + host.token + '/'), url);
            assert.equal(new URL(url).search, '');
        }
        assert.match(host.origin, /^http:\/\/127\.0\.0\.1:\d+$/);
    });

    test('a page or socket without the token, or with another, gets nothing', async () => {
        const url = new URL(host.pages[kLayersPanel]);
        const page = url.pathname.slice(('/' + host.token).length);
        for (const [token, text] of [['', 'A token is required.'], ['/' + 'f'.repeat(32), 'Wrong token.']]) {
            url.pathname = token + page;
            const refused = await harness.openPage(session.browser, url.href);
            assert.equal(refused.response.status(), 403);
            assert.equal((await refused.page.textContent('body')).trim(), text);
            assert.equal(await refused.page.evaluate(() => typeof window.__adobe_cep__), 'undefined');
            if (token === '') await harness.screenshot(refused.page, 'host-token-missing');
            const socket = host.origin.replace('http:', 'ws:') + token + '/.bridge/socket';
            assert.equal(await harness.trySocket(refused.page, socket), 'refused');
        }
    });

    test('with the token the page shows the document', async () => {
        const panel = await harness.openPage(session.browser, host.pages[kLayersPanel]);
        assert.equal(panel.response.status(), 200);
        await panel.page.waitForSelector('.layer');
        assert.deepEqual(panel.troubles, []);
        assert.deepEqual(await session.browser.context.cookies(), []);
    });
});
