// Moves values between the page and the page model (C++), starts downloads and plays the
// identification. Every rule, text and figure comes from the model.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const kStorageKey = "wendalux-page";
  const kNumberFields = ["frequency", "correction", "reference"];

  let page = null;
  let sound = null; // the identification playing: {context, source, frame}

  function status(text) {
    $("status").textContent = text;
  }

  // A field's new text from the rules; the caret stays where it was unless the text changed.
  function setField(element, text) {
    if (element.value !== text) {
      element.value = text;
    }
  }

  function keep(view) {
    const kept = {
      reference: page.referenceText(),
      frequency: page.frequencyText(),
      correction: page.correctionText(),
      ident: page.identText(),
      identWanted: page.identWanted(),
      externalKeying: page.externalKeying(),
      template: null,
    };
    if (!page.templateBuiltIn()) {
      kept.template = {
        name: view.templateName,
        bytes: binaryText(page.templateBytes()),
      };
    }
    try {
      localStorage.setItem(kStorageKey, JSON.stringify(kept));
    } catch (e) {
      // A browser that keeps nothing for local files: the page works, it only forgets.
    }
  }

  function binaryText(bytes) {
    let text = "";
    for (const byte of bytes) {
      text += String.fromCharCode(byte);
    }
    return text;
  }

  function bytesOf(text) {
    return Uint8Array.from(text, (c) => c.charCodeAt(0));
  }

  function restore() {
    let kept = null;
    try {
      kept = JSON.parse(localStorage.getItem(kStorageKey) || "null");
    } catch (e) {
      kept = null;
    }
    if (!kept) {
      return;
    }
    if (kept.template) {
      const load = page.loadTemplate(String(kept.template.name), bytesOf(String(kept.template.bytes)));
      if (!load.accepted) {
        $("template-message").textContent = load.message;
      }
    }
    page.setTexts(String(kept.reference ?? ""), String(kept.frequency ?? ""),
                  String(kept.correction ?? ""), String(kept.ident ?? ""));
    page.setIdentWanted(Boolean(kept.identWanted));
    page.setExternalKeying(Boolean(kept.externalKeying));
  }

  function fillFields() {
    $("reference").value = page.referenceText();
    $("frequency").value = page.frequencyText();
    $("correction").value = page.correctionText();
    $("ident").value = page.identText();
    $("ident-wanted").checked = page.identWanted();
    $("external-keying").checked = page.externalKeying();
  }

  function render() {
    const view = page.view();
    $("summary").textContent = view.summary;
    for (const name of kNumberFields) {
      const refused = view.refusedField === name;
      $(name).setAttribute("aria-invalid", refused ? "true" : "false");
      $(name + "-message").textContent = refused ? view.fieldMessage : "";
    }
    $("save-hex").disabled = !view.canSave;
    $("template-status").textContent = view.templateNote;
    drawStrip(view.units, view.stripLabel);
    keep(view);
  }

  function drawStrip(units, label) {
    const strip = $("strip");
    if (strip.dataset.units === units) {
      return;
    }
    stopSound();
    strip.dataset.units = units;
    strip.setAttribute("aria-label", label);
    strip.replaceChildren(...Array.from(units, (unit) => {
      const cell = document.createElement("span");
      if (unit === "1") {
        cell.className = "tone";
      }
      return cell;
    }));
  }

  function download(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  async function fileBytes(file) {
    return new Uint8Array(await file.arrayBuffer());
  }

  async function takeFile(role, file) {
    const bytes = await fileBytes(file);
    if (role === "template") {
      const load = page.loadTemplate(file.name, bytes);
      $("template-message").textContent = load.accepted ? "" : load.message;
      status(load.message);
    } else if (role === "settings") {
      const load = page.loadSettings(file.name, bytes);
      $("settings-message").textContent = load.accepted ? "" : load.message;
      status(load.message);
      if (load.accepted) {
        fillFields();
      }
    } else {
      const inspection = page.inspect(file.name, bytes);
      const shown = $("inspection");
      shown.hidden = false;
      shown.textContent = inspection.text;
      status(inspection.headline);
    }
    render();
    // Files are read in the background; this count says when one has been taken.
    const root = document.documentElement;
    root.dataset.filesTaken = String(Number(root.dataset.filesTaken || 0) + 1);
  }

  function numberField(name, type, leave) {
    const element = $(name);
    element.addEventListener("input", () => {
      setField(element, page[type](element.value));
      render();
    });
    if (leave) {
      const applyLeave = () => {
        setField(element, page[leave](element.value));
        render();
      };
      element.addEventListener("blur", applyLeave);
      element.addEventListener("keydown", (event) => {
        if (event.key === "Enter") {
          applyLeave();
        }
      });
    }
  }

  function stopSound() {
    if (!sound) {
      return;
    }
    cancelAnimationFrame(sound.frame);
    sound.source.onended = null;
    try {
      sound.source.stop();
    } catch (e) {
      // already ended
    }
    sound = null;
    for (const cell of $("strip").querySelectorAll(".now")) {
      cell.classList.remove("now");
    }
    $("listen").setAttribute("aria-pressed", "false");
  }

  let audioContext = null;

  function playSound() {
    const refusal = page.soundRefusal();
    $("sound-message").textContent = refusal;
    if (refusal) {
      return;
    }
    const settings = WendaluxPage.sound;
    const unitMs = Number($("unit").value);
    const wave = page.sound(unitMs);
    if (wave.length <= settings.headerBytes) {
      return;
    }
    audioContext = audioContext || new AudioContext();
    const samples = (wave.length - settings.headerBytes) >> 1;
    const buffer = audioContext.createBuffer(1, samples, settings.sampleRate);
    const channel = buffer.getChannelData(0);
    const data = new DataView(wave.buffer, wave.byteOffset, wave.byteLength);
    for (let i = 0; i < samples; ++i) {
      channel[i] = data.getInt16(settings.headerBytes + 2 * i, true) / 32768;
    }
    const source = audioContext.createBufferSource();
    source.buffer = buffer;
    source.connect(audioContext.destination);
    const start = audioContext.currentTime + 0.05;
    const cells = $("strip").children;
    let shown = -1;
    const follow = () => {
      const unit = Math.floor(((audioContext.currentTime - start) * 1000) / unitMs);
      if (unit !== shown) {
        if (shown >= 0 && shown < cells.length) {
          cells[shown].classList.remove("now");
        }
        if (unit >= 0 && unit < cells.length) {
          cells[unit].classList.add("now");
        }
        shown = unit;
      }
      sound.frame = requestAnimationFrame(follow);
    };
    source.onended = stopSound;
    sound = { source, frame: 0 };
    audioContext.resume();
    source.start(start);
    sound.frame = requestAnimationFrame(follow);
    $("listen").setAttribute("aria-pressed", "true");
  }

  function setUp() {
    page = new WendaluxPage.Page();
    restore();
    fillFields();

    for (const speed of WendaluxPage.listeningSpeeds) {
      const option = document.createElement("option");
      option.value = String(speed.unitMs);
      option.textContent = speed.label;
      $("unit").append(option);
    }

    numberField("frequency", "typeFrequency", "leaveFrequency");
    numberField("correction", "typeCorrection", "leaveCorrection");
    numberField("reference", "typeReference", null);
    $("ident").addEventListener("input", () => {
      page.setIdent($("ident").value);
      render();
    });
    $("ident-wanted").addEventListener("change", () => {
      page.setIdentWanted($("ident-wanted").checked);
      render();
    });
    $("external-keying").addEventListener("change", () => {
      page.setExternalKeying($("external-keying").checked);
      render();
    });

    for (const [input, role] of [["template-file", "template"], ["settings-file", "settings"],
                                 ["image-file", "image"]]) {
      $(input).addEventListener("change", () => {
        const file = $(input).files[0];
        if (file) {
          takeFile(role, file);
        }
        $(input).value = "";
      });
    }

    // A file dropped on one of the file fields goes there; elsewhere on the page its name and
    // contents decide.
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      for (const zone of document.querySelectorAll(".drop")) {
        zone.classList.toggle("over", zone.contains(event.target));
      }
    });
    document.addEventListener("dragleave", (event) => {
      if (!event.relatedTarget) {
        for (const zone of document.querySelectorAll(".drop.over")) {
          zone.classList.remove("over");
        }
      }
    });
    document.addEventListener("drop", async (event) => {
      event.preventDefault();
      for (const zone of document.querySelectorAll(".drop.over")) {
        zone.classList.remove("over");
      }
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (!file) {
        return;
      }
      const zone = event.target.closest && event.target.closest(".drop");
      const role = zone ? zone.dataset.target
                        : WendaluxPage.droppedFileRole(file.name, await fileBytes(file));
      takeFile(role, file);
    });

    $("save-hex").addEventListener("click", () => {
      const bytes = page.hexFile();
      if (bytes.length > 0) {
        download(WendaluxPage.hexFileName, bytes);
        status(WendaluxPage.savedNotice(WendaluxPage.hexFileName));
      }
    });
    $("save-settings").addEventListener("click", () => {
      download(WendaluxPage.settingsFileName, page.settingsFile());
      status(WendaluxPage.savedNotice(WendaluxPage.settingsFileName));
    });
    $("reset").addEventListener("click", () => {
      try {
        localStorage.removeItem(kStorageKey);
      } catch (e) {
        // nothing kept
      }
      page.reset();
      fillFields();
      for (const id of ["template-message", "settings-message", "measured-message",
                        "sound-message"]) {
        $(id).textContent = "";
      }
      render();
      status(WendaluxPage.resetNotice);
    });

    $("listen").addEventListener("click", () => {
      if (sound) {
        stopSound();
      } else {
        playSound();
      }
    });
    $("unit").addEventListener("change", stopSound);

    const measured = $("measured");
    measured.addEventListener("input", () => setField(measured, page.typeMeasured(measured.value)));
    const calibrate = () => {
      const result = page.calibrate(measured.value);
      $("measured-message").textContent = result.message;
      measured.setAttribute("aria-invalid", result.message ? "true" : "false");
      $("calibration").hidden = !result.usable;
      $("calibration").textContent = result.text;
      const take = $("take-factor");
      take.hidden = !result.usable;
      take.disabled = !result.canTake;
      take.dataset.factor = result.factorText;
      status(result.usable ? WendaluxPage.calibratedNotice(result.factorText) : result.message);
    };
    $("calibrate").addEventListener("click", calibrate);
    measured.addEventListener("keydown", (event) => {
      if (event.key === "Enter") {
        calibrate();
      }
    });
    $("take-factor").addEventListener("click", () => {
      $("correction").value = page.takeFactor($("take-factor").dataset.factor);
      render();
      status(WendaluxPage.factorTakenNotice(page.correctionText()));
    });

    render();
    $("page").setAttribute("aria-busy", "false");
    document.documentElement.dataset.ready = "true";
    performance.mark("wendalux-ready");
  }

  // The module is compiled at once where the browser allows it, so that the page shows its
  // results before it has loaded (and in a screenshot of it); else in the background.
  function instantiateWasm(imports, receive) {
    const bytes = Uint8Array.from(atob(kWendaluxWasm), (c) => c.charCodeAt(0));
    try {
      const module = new WebAssembly.Module(bytes);
      const instance = new WebAssembly.Instance(module, imports);
      receive(instance, module);
      return instance.exports;
    } catch (e) {
      WebAssembly.instantiate(bytes, imports).then((result) =>
        receive(result.instance, result.module));
      return {};
    }
  }

  const WendaluxPage = {};
  WendaluxModule({ instantiateWasm })
    .then((module) => {
      Object.assign(WendaluxPage, module.pageTexts());
      WendaluxPage.Page = module.Page;
      WendaluxPage.droppedFileRole = module.droppedFileRole;
      WendaluxPage.savedNotice = module.savedNotice;
      WendaluxPage.calibratedNotice = module.calibratedNotice;
      WendaluxPage.factorTakenNotice = module.factorTakenNotice;
      setUp();
    })
    .catch((error) => {
      status(String(error));
      document.documentElement.dataset.ready = "failed";
    });
})();
