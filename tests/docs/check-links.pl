#!/usr/bin/perl
# Checks the links of Markdown files as GitHub renders them: every relative
# link must lead to a file or folder of the repository, and every #anchor
# to a heading of the Markdown file it names (the file itself when the link
# has no path). A heading's anchor is GitHub's: its text without inline
# markup, in lower case, with every character that is not a letter, a
# digit, "_", "-" or a space left out and each space made "-"; a second
# heading of the same anchor gets "-1", a third "-2". Links in code (spans,
# fenced and indented blocks) are not links. Links with a scheme (https:,
# mailto:) are not checked.
#
#   tests/docs/check-links.pl ROOT FILE...
#       FILE... relative to ROOT; prints each broken link as
#       "FILE:LINE: TARGET: why" on standard error and exits 1 when there
#       is one, else prints how many links it followed and exits 0
use strict;
use warnings;
use utf8;
use open qw(:std :encoding(UTF-8));
use Cwd qw(realpath);
use File::Basename qw(dirname);
use File::Spec;

@ARGV >= 2 or die "usage: $0 ROOT FILE...\n";
my ($root, @files) = @ARGV;
$root = realpath($root);

# The lines of a Markdown file outside code blocks, as [number, text],
# with code spans blanked out. An indented code block starts with a line
# indented by four or more after a blank line (in a list item too, whose
# text is indented by two) and goes on over blank lines.
sub prose_lines {
    my ($path) = @_;
    open(my $in, '<', $path) or die "$path: $!\n";
    my @lines;
    my $fence = '';
    my $previous_blank = 1;
    my $in_code = 0;
    while (my $line = <$in>) {
        chomp $line;
        my $blank = $line !~ /\S/;
        if ($fence ne '') {
            $fence = '' if $line =~ /^\s*\Q$fence\E\s*$/;
        } elsif ($line =~ /^\s*(```+|~~~+)/) {
            $fence = $1;
        } elsif (!$blank && ($previous_blank || $in_code) && $line =~ /^(?: {4,}|\t)/) {
            $in_code = 1;
        } elsif (!$blank) {
            $in_code = 0;
            (my $text = $line) =~ s/(`+).*?\1/ /g;
            push @lines, [$., $text];
        }
        $previous_blank = $blank;
    }
    close $in;
    return @lines;
}

# The anchors of a Markdown file's headings.
my %anchors_of;
sub anchors {
    my ($path) = @_;
    return $anchors_of{$path} if $anchors_of{$path};
    my %anchors;
    my %seen;
    open(my $in, '<', $path) or die "$path: $!\n";
    my $fence = '';
    while (my $line = <$in>) {
        chomp $line;
        if ($fence ne '') {
            $fence = '' if $line =~ /^\s*\Q$fence\E\s*$/;
            next;
        }
        if ($line =~ /^\s*(```+|~~~+)/) {
            $fence = $1;
            next;
        }
        next unless $line =~ /^ {0,3}#{1,6}\s+(.*?)\s*#*\s*$/;
        my $text = $1;
        $text =~ s/`+//g;
        $text =~ s/!?\[([^\]]*)\]\([^)]*\)/$1/g;
        $text =~ s/<[^>]+>//g;
        $text =~ s/[*]//g;
        my $anchor = lc $text;
        $anchor =~ s/[^\p{Word}\- ]//g;
        $anchor =~ tr/ /-/;
        my $unique = $anchor;
        $unique = $anchor . '-' . $seen{$anchor} if $seen{$anchor};
        $seen{$anchor}++;
        $anchors{$unique} = 1;
    }
    close $in;
    return $anchors_of{$path} = \%anchors;
}

my $broken = 0;
my $followed = 0;
for my $file (@files) {
    my $path = File::Spec->catfile($root, $file);
    my $folder = dirname($path);
    for my $entry (prose_lines($path)) {
        my ($number, $text) = @$entry;
        my @targets;
        push @targets, $1 while $text =~ /\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)/g;
        push @targets, $1 if $text =~ /^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+"[^"]*")?\s*$/;
        for my $target (@targets) {
            next if $target =~ /^[a-z][a-z0-9+.-]*:/i;
            $followed++;
            my ($target_path, $anchor) = $target =~ /^([^#]*)(?:#(.*))?$/;
            my $why = '';
            my $resolved = $path;
            if ($target_path ne '') {
                $resolved = realpath(File::Spec->catfile($folder, $target_path));
                if (!defined $resolved || !-e $resolved) {
                    $why = 'no such file or folder';
                } elsif ($resolved ne $root && index($resolved, "$root/") != 0) {
                    $why = 'outside the repository';
                }
            }
            if ($why eq '' && defined $anchor) {
                if ($resolved !~ /\.md$/) {
                    $why = 'an anchor into a file that is not Markdown';
                } elsif (!anchors($resolved)->{$anchor}) {
                    $why = "no heading of that anchor";
                }
            }
            next if $why eq '';
            print STDERR "$file:$number: $target: $why\n";
            $broken++;
        }
    }
}
exit 1 if $broken;
print "check-links: $followed links in " . scalar(@files) . " files lead to existing files and headings\n";
