// On the real plug-in through hostsim --serve: a layer and an ink named with markup show as that text in the
// layer panel, also in its alerts, and in the objects panel, and run nothing.
'use strict';

const assert = require('node:assert/strict');
const path = require('node:path');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kLayersPanel = 'com.nimbrel.illustrator.sorvanta.processingsteps';
const kObjectsPanel = 'com.nimbrel.illustrator.sorvanta.processingstepsforobjects';
const kMarkupName = '<img src=x onerror=alert(1)>';
const kMarkupInk = '<img src=y onerror=alert(2)>';
const kSkip = harness.missingHost();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

describe('markup in layer and ink names on the plug-in', { skip: kSkip || false }, () => {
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
        await harness.eventually('an alert naming the layer', async () => {
            const descriptions = await page.locator('.alert .description').allTextContents();
            assert.ok(descriptions.some((text) => text.includes(kMarkupName)), descriptions.join(' | '));
        });
        // A step that takes a colorant has a chooser of the document's inks, by name.
        await session.host.step({ setStep: { layer: 'Artwork', group: 'GWG__PlateMaking' } });
        const choices = page.locator('.layer select[data-role=colorant] option');
        await choices.filter({ hasText: kMarkupInk }).waitFor({ state: 'attached' });
        const inks = await choices.allTextContents();
        assert.ok(inks.includes(kMarkupInk), inks.join(' | '));
        assert.equal(await page.locator('img').count(), 0);
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'host-markup-in-a-layer-name');
    });

    test('the objects panel shows an ink named with markup as text and runs nothing', async () => {
        const objects = await harness.openPage(session.browser, session.host.pages[kObjectsPanel]);
        await session.host.step({ selectArt: ['markup ink'] });
        const paint = objects.page.locator('#current-paint', { hasText: kMarkupInk });
        await paint.waitFor();
        assert.equal(await paint.textContent(), '100% ' + kMarkupInk);
        // The chooser of the document's inks is filled by a call of its own, which may end after the paint shows.
        const choices = objects.page.locator('#change-colorant option');
        await choices.filter({ hasText: kMarkupInk }).waitFor({ state: 'attached' });
        const inks = await choices.allTextContents();
        assert.ok(inks.includes(kMarkupInk), inks.join(' | '));
        assert.equal(await objects.page.locator('img').count(), 0);
        assert.deepEqual(objects.troubles, []);
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(objects.page, 'host-markup-in-an-ink-name');
    });
});
