// On the real plug-in through hostsim --serve: a layer named with markup shows as that text in the layer
// panel, also in its alerts, and runs nothing.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kMarkupName = '<img src=x onerror=alert(1)>';
const kSkip = harness.missingHost();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

describe('markup in a layer name on the plug-in', { skip: kSkip || false }, () => {
    const session = harness.hostAndBrowse([
        { open: path.join(__dirname, 'data', 'layer-named-with-markup.json') },
        { setStep: { layer: kMarkupName, group: 'Structural', type: 'Cutting' } },
    ]);
    let panel;

    before(async () => {
        panel = await harness.openPage(session.browser, session.host.pages[kLayersPanel]);
        await panel.page.waitForSelector('.layer');
    });

    test('shows the name as text and runs nothing', async () => {
        const page = panel.page;
        assert.deepEqual(await page.locator('.layer .name').allTextContents(), [kMarkupName, 'Artwork']);
        // The filled path of the cutting layer raises an alert whose description names the layer.
        await page.getByRole('button', { name: 'Preflight' }).click();
        await page.locator('#severity', { hasText: 'Error' }).waitFor();
        await page.getByRole('button', { name: kMarkupName, exact: true }).click();
        await page.locator('.alert').first().waitFor();
        const descriptions = await page.locator('.alert .description').allTextContents();
        assert.ok(descriptions.some((text) => text.includes(kMarkupName)), descriptions.join(' | '));
        assert.equal(await page.locator('img').count(), 0);
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'host-markup-in-a-layer-name');
    });
});
