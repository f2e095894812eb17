"""Desktop integration: the install step, the tolva: link handler, the
command line's print-and-exit options and the Debian package.

The install tests install the built tree (the build folder of the binary
under test) into a temporary prefix laid out like a user's ~/.local and look
at the result the way the desktop does: through GLib's handler lookup,
`gio open` and dpkg.
"""

import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import BINARY, BUILD_DIR, SOURCE_DIR, client_env

APP_ID = "com.corvane.Tolva"


def project_version():
    text = (SOURCE_DIR / "CMakeLists.txt").read_text()
    return re.search(r"project\(tolva VERSION (\S+?)[ )]", text).group(1)


@pytest.fixture(scope="module")
def build_dir():
    assert (BUILD_DIR / "CMakeCache.txt").exists(), f"{BUILD_DIR} is not a CMake build tree (set TOLVA_BUILD_DIR)"
    return BUILD_DIR


@pytest.fixture(scope="module")
def installed(build_dir, tmp_path_factory):
    """The built tree installed into HOME/.local of a private HOME."""
    home = tmp_path_factory.mktemp("home")
    prefix = home / ".local"
    result = subprocess.run(
        ["cmake", "--install", str(build_dir), "--prefix", str(prefix)],
        capture_output=True, text=True, timeout=300,
    )
    assert result.returncode == 0, f"cmake --install failed:\n{result.stdout}\n{result.stderr}"
    env = {key: value for key, value in os.environ.items() if not key.startswith("XDG_")}
    env.update(
        HOME=str(home),
        XDG_CONFIG_HOME=str(home / ".config"),
        XDG_DATA_HOME=str(prefix / "share"),
        XDG_DATA_DIRS="/usr/local/share:/usr/share",
    )
    return {"prefix": prefix, "env": env}


def test_install_puts_the_desktop_files_in_place(installed):
    prefix = installed["prefix"]
    for relative in (
        "bin/tolva",
        f"share/applications/{APP_ID}.desktop",
        f"share/metainfo/{APP_ID}.metainfo.xml",
        f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    ):
        assert (prefix / relative).exists(), f"{relative} was not installed"
    assert list((prefix / "lib").glob("libtolva-app.so*")), "the library was not installed"

    entry = (prefix / "share" / "applications" / f"{APP_ID}.desktop").read_text()
    # The handler must work before ~/.local/bin is on the session's PATH.
    assert f"\nExec={prefix / 'bin' / 'tolva'} %u\n" in entry

    check = subprocess.run(
        [str(SOURCE_DIR / "scripts" / "validate-desktop-files.sh"), str(prefix)],
        capture_output=True, text=True, timeout=120,
    )
    assert check.returncode == 0, check.stdout + check.stderr


def test_install_registers_the_tolva_scheme_handler(installed):
    cache = installed["prefix"] / "share" / "applications" / "mimeinfo.cache"
    assert cache.exists(), "the install step did not refresh the desktop database"
    assert f"x-scheme-handler/tolva={APP_ID}.desktop;" in cache.read_text()

    # What `gio open tolva://...` will use, asked the same way.
    lookup = subprocess.run(
        ["gio", "mime", "x-scheme-handler/tolva"],
        env=installed["env"], capture_output=True, text=True, timeout=30,
    )
    assert lookup.returncode == 0, lookup.stderr
    assert f"{APP_ID}.desktop" in lookup.stdout


@pytest.mark.parametrize(
    "arguments, exit_code, stream, expected",
    [
        (["--version"], 0, "stdout", f"tolva {project_version()}\n"),
        (["--help"], 0, "stdout", "Usage: tolva"),
        (["--bogus"], 2, "stderr", 'tolva: unknown option "--bogus"'),
        (["https://example.com"], 2, "stderr", "tolva: not a tolva: link"),
    ],
)
def test_print_and_exit_options_need_no_display_or_bus(arguments, exit_code, stream, expected):
    # No display and an unreachable bus: answering must not register the
    # application, so it can neither reach nor wait for a running instance.
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/tolva-test-bus"
    result = subprocess.run([BINARY, *arguments], env=env, capture_output=True, text=True, timeout=30)
    assert result.returncode == exit_code, result.stdout + result.stderr
    assert getattr(result, stream).startswith(expected), getattr(result, stream)


def test_gio_open_sends_the_link_to_the_running_client(installed, server, profile, bus, launch):
    # The desktop looks the handler up in XDG_DATA_HOME, where the install
    # step put the entry; the entry starts the installed program.
    data_home = {"XDG_DATA_HOME": str(installed["prefix"] / "share")}
    server.pages["/specs/abc"] = "<!doctype html><title>abc</title><p>abc</p>"
    client = launch(env=data_home)
    server.wait_for_request(r"^/specs$", timeout=60)

    # Deep links log their start-up ("[deeplink] getInitialLink => ...");
    # a link sent before that could arrive before the client listens.
    client.wait_for_line(r"^\[deeplink\] ", timeout=30)

    opened = subprocess.run(
        ["gio", "open", "tolva://specs/abc"],
        env=client_env(profile, bus, data_home), capture_output=True, text=True, timeout=60,
    )
    assert opened.returncode == 0, opened.stderr
    server.wait_for_request(r"^/specs/abc$", timeout=30)
    # The second launch handed the link over: the first client still runs.
    assert client.running(), "\n".join(client.lines[-40:])


# --- The Debian package ----------------------------------------------------

def can_install_packages():
    if shutil.which("apt-get") is None or shutil.which("dpkg") is None:
        return False, "apt-get and dpkg are not available"
    if os.geteuid() != 0:
        return False, "installing a package needs root"
    status = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "tolva"], capture_output=True, text=True)
    if status.stdout.endswith(" installed"):
        return False, "a tolva package is already installed; it is left alone"
    return True, ""


def owning_packages(elf_files):
    """The Debian packages that provide the libraries these files link directly."""
    libraries = set()
    for elf in elf_files:
        dynamic = subprocess.run(["readelf", "-d", str(elf)], capture_output=True, text=True, check=True).stdout
        needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic))
        listing = subprocess.run(["ldd", str(elf)], capture_output=True, text=True, check=True).stdout
        resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", listing, re.MULTILINE))
        libraries.update(resolved[name] for name in needed if name in resolved)
    # dpkg knows each file by the path its package shipped, which merged /usr
    # may hide behind a symbolic link either way, so every spelling is asked.
    library_of = {}
    for library in libraries:
        real = os.path.realpath(library)
        for candidate in (library, real, re.sub(r"^/usr/lib/", "/lib/", real), re.sub(r"^/lib/", "/usr/lib/", real)):
            library_of[candidate] = library
    # One query for all paths: each dpkg call reads the whole file database.
    # Paths no package ships are reported on stderr and make the status 1.
    owners = subprocess.run(["dpkg", "-S", *sorted(library_of)], capture_output=True, text=True).stdout
    owners_of = {}
    for line in owners.splitlines():
        names, _, path = line.rpartition(": ")
        if path in library_of:
            owners_of.setdefault(library_of[path], names)
    packages = set()
    for names in owners_of.values():
        packages.update(name.split(":")[0].strip() for name in names.split(","))
    return packages


def declared_dependencies(package):
    depends = subprocess.run(["dpkg-deb", "-f", str(package), "Depends"],
                             capture_output=True, text=True, check=True).stdout
    names = set()
    for clause in depends.replace("\n", " ").split(","):
        for alternative in clause.split("|"):
            name = alternative.strip().split(" ")[0]
            if name:
                names.add(name)
    return names


def test_deb_installs_and_runs(build_dir, tmp_path):
    allowed, reason = can_install_packages()
    if not allowed:
        print(f"skipping the package install: {reason}")
        pytest.skip(reason)
    # CPack needs these for the .deb; scripts/packages.txt installs them.
    for tool, package_name in (("cpack", "cmake"), ("dpkg-shlibdeps", "dpkg-dev"), ("file", "file")):
        assert shutil.which(tool), f"{tool} is not installed (package {package_name})"

    built = subprocess.run(
        ["cpack", "-G", "DEB", "-B", str(tmp_path), "--config", str(build_dir / "CPackConfig.cmake")],
        capture_output=True, text=True, timeout=600,
    )
    assert built.returncode == 0, built.stdout + built.stderr
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
    package = tmp_path / f"tolva_{project_version()}_{arch}.deb"
    assert package.exists(), f"no {package.name} among {sorted(p.name for p in tmp_path.glob('*.deb'))}"

    # Every system library the program loads is a declared dependency.
    name = subprocess.run(["dpkg-deb", "-f", str(package), "Package"], capture_output=True, text=True).stdout
    assert name.strip() == "tolva"
    declared = declared_dependencies(package)
    elf_files = [build_dir / "tolva", *sorted(build_dir.glob("libtolva-app.so.*.*"))]
    missing = owning_packages(elf_files) - declared
    assert not missing, f"Depends lacks {sorted(missing)}; it has {sorted(declared)}"

    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    try:
        install = subprocess.run(["apt-get", "install", "-y", str(package)],
                                 env=env, capture_output=True, text=True, timeout=600)
        assert install.returncode == 0, install.stdout + install.stderr

        version = subprocess.run(["/usr/bin/tolva", "--version"], env={"PATH": "/usr/bin:/bin"},
                                 capture_output=True, text=True, timeout=30)
        assert (version.returncode, version.stdout) == (0, f"tolva {project_version()}\n"), version.stderr
        assert Path(f"/usr/share/applications/{APP_ID}.desktop").exists()
        cache = Path("/usr/share/applications/mimeinfo.cache")
        assert cache.exists() and f"{APP_ID}.desktop" in cache.read_text(), "the desktop trigger did not run"
    finally:
        subprocess.run(["apt-get", "purge", "-y", "tolva"], env=env, capture_output=True, timeout=300)
