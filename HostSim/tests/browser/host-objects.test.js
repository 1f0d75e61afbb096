// On the real plug-in through hostsim --serve: the objects panel shows the step and paint of the selected art
// of the sample carton, moves it into the layer of the step chosen in the panel, and says why it cannot move
// without a selection, while the step to apply follows a selection of several steps, or with no step chosen.
'use strict';

const assert = require('node:assert/strict');
const { before, describe, test } = require('node:test');
const harness = require('./harness');

const kObjectsPanel = 'com.nimbrel.illustrator.sorvanta.processingstepsforobjects';
const kSkip = harness.missingHost();
if (kSkip) console.log('# SKIPPED: ' + kSkip);

// The fixture ids of the art of each layer, by layer name (a layer name may repeat: later ones get a suffix).
function artByLayer(dumped) {
    const layers = {};
    const ids = (art) => art.flatMap((object) => [object.id, ...ids(object.children || [])].filter(Boolean));
    for (const layer of dumped.layers) {
        let name = layer.name;
        while (name in layers) name += '+';
        layers[name] = { step: layer.step || null, art: ids(layer.art || []) };
    }
    return layers;
}

describe('objects panel on the plug-in', { skip: kSkip || false }, () => {
    const session = harness.hostAndBrowse([{ open: harness.sample('carton.json') }, { selectArt: ['logo mark'] }]);
    let host;
    let panel;
    let page;

    before(async () => {
        host = session.host;
        panel = await harness.openPage(session.browser, host.pages[kObjectsPanel]);
        page = panel.page;
        await page.locator('#current-paint', { hasText: 'Black' }).waitFor();
    });

    test('shows the step and paint of the selected art', async () => {
        // A selected object without a step, painted with black alone.
        assert.equal(await page.locator('#current-group').textContent(), 'None');
        assert.equal(await page.locator('#current-paint').textContent(), '100% Black');
        await harness.screenshot(page, 'host-objects-selection');
    });

    test('moves the selected art into the layer of the chosen step', async () => {
        const before = artByLayer(await host.dump());
        assert.ok(before.Artwork.art.includes('logo mark'));

        await page.locator('#change-group').selectOption('White');
        await page.waitForFunction(() => document.getElementById('set').disabled === false);
        await page.getByRole('button', { name: 'Move to the step\'s layer' }).click();
        await page.locator('#done', { hasText: 'in the step\'s layer' }).waitFor();

        const after = artByLayer(await host.dump());
        assert.ok(!after.Artwork.art.includes('logo mark'), JSON.stringify(after));
        const holders = Object.values(after).filter((layer) => layer.art.includes('logo mark'));
        assert.equal(holders.length, 1, JSON.stringify(after));
        assert.equal(holders[0].step.group, 'White');
        // Selecting the moved art again, the panel follows: it shows the step of the art's new layer.
        await host.step({ selectArt: ['logo mark'] });
        await page.locator('#current-group', { hasText: 'White' }).waitFor();
        assert.deepEqual(panel.troubles, []);
        await harness.screenshot(page, 'host-objects-moved');
    });

    test('Move and Copy are off, saying why, without selection or with the steps of the selection mixed',
        async () => {
            await host.step({ selectArt: [] });
            await page.locator('#apply-hint', { hasText: 'Select the objects to move or copy.' }).waitFor();
            // The step to apply is still the one chosen before: what is missing is the selection.
            assert.equal(await page.locator('#change-group').inputValue(), 'White');
            assert.equal(await page.locator('#set').isDisabled(), true);
            assert.equal(await page.locator('#copy-and-set').isDisabled(), true);
            await harness.screenshot(page, 'host-objects-nothing-selected');

            // Objects of two step layers, the step to apply following them: "mixed" is shown, not offered.
            await host.step({ setStep: { layer: 'Die line', group: 'Structural', type: 'Cutting' } });
            await host.step({ selectArt: ['logo mark', 'outline'] });
            await page.getByRole('checkbox', { name: 'Follow the selection\'s step' }).check();
            await page.locator('#apply-hint', { hasText: 'Choose the step to apply.' }).waitFor();
            const mixed = await page.locator('#current-group').textContent();
            assert.deepEqual(await page.locator('#change-group').evaluate((select) => [...select.options]
                .filter((option) => option.value === select.value || option.textContent === 'mixed')
                .map((option) => [option.value, option.textContent, option.disabled])), [[mixed, mixed, true]]);
            assert.equal(await page.locator('#set').isDisabled(), true);
            assert.equal(await page.locator('#copy-and-set').isDisabled(), true);
            await harness.screenshot(page, 'host-objects-mixed');

            // A step chosen for them can be applied.
            await page.locator('#change-group').selectOption('White');
            await page.waitForFunction(() => document.getElementById('set').disabled === false);
            assert.equal(await page.locator('#apply-hint').isHidden(), true);
            assert.deepEqual(panel.troubles, []);
        });

    test('"No processing step" sets nothing: the chooser, the window and the buttons agree', async () => {
        await page.getByRole('checkbox', { name: 'Follow the selection\'s step' }).uncheck();
        await host.step({ selectArt: ['logo mark'] });
        await page.locator('#current-group', { hasText: 'White' }).waitFor();
        assert.equal(await page.locator('#change-group').inputValue(), 'White');
        await page.waitForFunction(() => document.getElementById('set').disabled === false);

        await page.locator('#change-group').selectOption({ label: 'No processing step' });
        await page.locator('#apply-hint', { hasText: 'Choose the step to apply.' }).waitFor();
        const shown = async () => ({
            group: await page.locator('#change-group').inputValue(),
            type: await page.locator('#change-type').inputValue(),
            typeOff: await page.locator('#change-type').isDisabled(),
            moveOff: await page.locator('#set').isDisabled(),
            copyOff: await page.locator('#copy-and-set').isDisabled(),
            messages: await page.locator('#messages').isHidden() ? '' : await page.locator('#messages').textContent()
        });
        const nothingSet = { group: '', type: '', typeOff: true, moveOff: true, copyOff: true, messages: '' };
        assert.deepEqual(await shown(), nothingSet);
        // The window holds the same: a new selection pushes its model again, and nothing is set there either.
        await page.locator('#link').focus();
        await host.step({ selectArt: ['logo mark', 'outline'] });
        await page.locator('#current-group', { hasText: 'mixed' }).waitFor();
        assert.deepEqual(await shown(), nothingSet);
        assert.deepEqual(panel.troubles, []);
    });

    test('fits widths from 220 to 600 pixels in both themes, with the focus visible', async () => {
        await harness.checkLayout(page, 'host-objects', page.locator('#change-group'));
    });
});
