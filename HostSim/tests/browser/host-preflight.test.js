// On the real plug-in through hostsim --serve: the preflight of the sample carton, whose step layers carry
// known faults, shows its alerts in the layer panel; performing an alert's action removes that alert, and
// "fix all" leaves the document "Ok".
'use strict';

const assert = require('node:assert/strict');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kSkip = harness.missingHost();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

const kSteps = [
    { open: harness.sample('carton.json') },
    { setStep: { layer: 'Die line', group: 'Structural', type: 'Cutting' } },
    { setStep: { layer: 'Creases', group: 'Structural', type: 'Creasing' } },
    { setStep: { layer: 'Varnish', group: 'Varnish' } },
    { setStep: { layer: 'White', group: 'White' } },
];

// The alerts of a layer as the plug-in reports them in the current report, read by hostsim on its own.
async function alertsOf(host, layer) {
    const line = await host.step({
        call: 'trevalis.layer.getAlertInfo', parameters: { reportID: '${reportID}', layerName: layer },
    });
    return line.result.alerts;
}

describe('preflight on the plug-in', { skip: kSkip || false }, () => {
    const session = harness.hostAndBrowse(kSteps);
    let host;
    let panel;
    let page;

    before(async () => {
        host = session.host;
        panel = await harness.openPage(session.browser, host.pages[kLayersPanel]);
        page = panel.page;
        await page.waitForSelector('.layer');
    });

    test('preflight shows the alerts of the faulty layers', async () => {
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        const severities = await page.$$eval('.layer', (items) => items.map((item) => {
            const badge = item.querySelector('.severity');
            return [item.querySelector('.name').textContent, badge ? badge.textContent : null];
        }));
        // The layers that passed say "Ok".
        const rated = Object.fromEntries(severities.filter(([, severity]) => severity !== 'Ok'));
        assert.deepEqual(Object.keys(rated).sort(), ['Die line', 'Varnish', 'White']);

        await page.getByRole('button', { name: 'Die line', exact: true }).click();
        const expected = await alertsOf(host, 'Die line');
        assert.ok(expected.length >= 2, JSON.stringify(expected));
        await harness.eventually('the alerts of layer Die line', async () => assert.deepEqual(
            await page.locator('.alert .description').allTextContents(), expected.map((alert) => alert.description)));
        await harness.screenshot(page, 'host-preflight-alerts');
    });

    test('performing an alert\'s action removes that alert', async () => {
        const before = await alertsOf(host, 'Die line');
        const [first, ...rest] = before;
        await page.getByRole('button', { name: first.actions[0].description, exact: true }).click();
        await harness.eventually('the alerts left of layer Die line', async () => assert.deepEqual(
            await page.locator('.alert .description').allTextContents(), rest.map((alert) => alert.description)));
        assert.deepEqual((await alertsOf(host, 'Die line')).map((alert) => alert.description),
            rest.map((alert) => alert.description));
        await harness.screenshot(page, 'host-preflight-action-performed');
    });

    test('fix all leaves the document Ok, also for a new preflight', async () => {
        await page.getByRole('button', { name: 'Fix all' }).click();
        await page.locator('#severity', { hasText: 'Ok' }).waitFor();
        const line = await host.step({ preflight: {} });
        assert.equal(line.severity, 'Ok');
        assert.deepEqual(line.layers, []);
        await page.locator('#severity', { hasText: 'Ok' }).waitFor();
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'host-preflight-fixed');
    });
});
